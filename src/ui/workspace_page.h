#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace notara {

class Appearance;
class EditorPane;
class MessageBar;
class ReloadBar;
class SyncOfferBar;
class NotesHomePageState;
class SidebarPane;
class ThemeController;
class TrashView;

// Below this width the workspace shows one pane at a time.
inline constexpr int kWideLayoutMinWidth = 820;
inline constexpr int kSidebarWidth = 360;

// Whether a page of this logical width gets the narrow one-pane layout.
inline bool isMobileLayout(int width) {
    return width < kWideLayoutMinWidth;
}

// The workspace screen: the sidebar beside the editor (or the trash) from 820 pixels of width, one
// pane at a time with a small header bar below that; the keyboard shortcuts; the message bar.
// The layout is chosen again on every resize and every change of the state's page flags.
class WorkspacePage : public QWidget {
    Q_OBJECT

public:
    WorkspacePage(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                  QWidget* parent = nullptr);
    ~WorkspacePage() override;

    MessageBar* messageBar() const { return messages_; }
    ReloadBar* reloadBar() const { return reloadBar_; }
    SyncOfferBar* syncOfferBar() const { return syncOfferBar_; }
    SidebarPane* sidebar() const { return sidebar_; }
    EditorPane* editor() const { return editor_; }
    TrashView* trash() const { return trash_; }
    bool isNarrow() const { return isMobileLayout(width()); }

    // Takes the keyboard focus away from whatever holds it, back to the page itself, from where the
    // shortcuts still work.
    void dismissKeyboard();
    // Asks for the settings dialog, as the sidebar's button and the shortcut do.
    void requestSettings() { emit settingsRequested(); }

signals:
    void storageRequested();
    void settingsRequested();
    void helpRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildMobileHeader();
    void addShortcuts();
    void relayout();
    void applyTexts();
    void applyTheme();
    // F6: from the sidebar to the editor (or the trash) and back.
    void focusOtherPane();

    NotesHomePageState& state_;
    ThemeController& theme_;
    SidebarPane* sidebar_ = nullptr;
    QFrame* divider_ = nullptr;
    QWidget* detail_ = nullptr;
    QWidget* mobileHeader_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QLabel* mobileTitle_ = nullptr;
    QToolButton* mobileHelp_ = nullptr;
    QStackedWidget* detailStack_ = nullptr;
    ReloadBar* reloadBar_ = nullptr;
    SyncOfferBar* syncOfferBar_ = nullptr;
    EditorPane* editor_ = nullptr;
    TrashView* trash_ = nullptr;
    MessageBar* messages_ = nullptr;
    QPointer<QWidget> lastInSidebar_;
    QPointer<QWidget> lastInDetail_;
    QMetaObject::Connection focusWatch_;
};

} // namespace notara
