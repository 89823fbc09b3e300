#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <chrono>

class QAction;
class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace notara {

class Appearance;
class LoadingScreen;
class ModalDialogs;
class NotesHomePageState;
class StorageErrorScreen;
class ThemeController;
class WorkspacePage;

// The one window: the loading screen while the notes load, the storage-error screen when they
// cannot be opened, the workspace otherwise. It dresses everything in the theme in force and fades
// from the old look to the new one when the system switches between light and dark.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
               ModalDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    WorkspacePage* workspace() const { return workspace_; }
    QWidget* currentScreen() const;

protected:
    bool event(QEvent* event) override;
    // With unsaved edits the user is asked first and may keep the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr QEvent::Type kAddMenuEvent = QEvent::User;
    static constexpr std::chrono::milliseconds kAddMenuAfter{1000};

    void showScreen();
    void addApplicationMenu();
    void applyMenuTexts();
    void applyStyle();
    void fadeFromOldLook();

    NotesHomePageState& state_;
    ThemeController& theme_;
    QStackedWidget* screens_ = nullptr;
    LoadingScreen* loading_ = nullptr;
    StorageErrorScreen* error_ = nullptr;
    WorkspacePage* workspace_ = nullptr;
    QPointer<QLabel> fadeOverlay_;
    QVariantAnimation* fade_ = nullptr;
    QList<QAction*> menuActions_;
    bool menuRequested_ = false;
};

} // namespace notara
