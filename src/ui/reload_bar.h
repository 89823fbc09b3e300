#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

namespace notara {

class NotesHomePageState;

// The offer to reload the notes another running copy changed and apply this copy's edits on top,
// shown across the top of the workspace while the state offers it. It is a bar, not a dialog: it
// never takes the keyboard focus by itself, so whatever the user goes on typing still reaches the
// note (and the recovery copy). Its two buttons are reached with Tab or clicked like any other
// control, and answering gives the keys back to where the user was typing.
class ReloadBar : public QFrame {
    Q_OBJECT

public:
    explicit ReloadBar(NotesHomePageState& state, QWidget* parent = nullptr);
    ~ReloadBar() override;

    QPushButton* reloadButton() const { return reload_; }
    QPushButton* laterButton() const { return later_; }

private:
    void follow();
    void applyTexts();

    NotesHomePageState& state_;
    QLabel* text_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* reload_ = nullptr;
    QPointer<QWidget> typingIn_;
    QMetaObject::Connection focusWatch_;
};

} // namespace notara
