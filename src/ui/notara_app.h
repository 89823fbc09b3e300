#pragma once

#include "workspace/workspace_seams.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace notara {

class Appearance;
class CompositionGuard;
class MainWindow;
class ModalDialogs;
class NotesHomePageState;
class ThemeController;

// The application: the system appearance and the theme that follows it, the workspace state with
// its dialogs, and the one window. Constructing it shows the window and starts loading the notes.
class NotaraApp : public QObject {
    Q_OBJECT

public:
    explicit NotaraApp(std::unique_ptr<Appearance> appearance,
                       WorkspaceSeams seams = WorkspaceSeams::system(), QObject* parent = nullptr);
    ~NotaraApp() override;

    MainWindow& window() { return *window_; }
    NotesHomePageState& state() { return *state_; }
    ModalDialogs& dialogs() { return *dialogs_; }
    Appearance& appearance() { return *appearance_; }
    ThemeController& theme() { return *theme_; }

    // Puts the window on screen and starts the first load once it has been drawn.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadOnce();
    void prepareSearchSlice();

    bool loadStarted_ = false;
    QTimer* searchPreparation_ = nullptr;
    std::unique_ptr<CompositionGuard> compositionGuard_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<ThemeController> theme_;
    std::unique_ptr<ModalDialogs> dialogs_;
    std::unique_ptr<NotesHomePageState> state_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace notara
