#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

namespace notara {

class NotesHomePageState;

// An offer the workspace makes beside the note, shown across the top of the workspace while the
// state makes it, with a text, a button that declines and a filled one that accepts. It is a bar,
// not a dialog: it never takes the keyboard focus by itself, so whatever the user goes on typing
// still reaches the note. Its two buttons are reached with Tab or clicked like any other control,
// and answering gives the keys back to where the user was typing.
class OfferBar : public QFrame {
    Q_OBJECT

public:
    // The texts of one offer, in the language in use.
    struct Texts {
        QString title;
        QString body;
        QString decline;
        QString accept;
    };
    struct Offer {
        std::function<bool()> offered;
        std::function<Texts()> texts;
        std::function<void()> accept;
        std::function<void()> decline;
    };

    // `objectName` names the bar; its text is `objectName` + "Text". follow() is to be called
    // whenever the offer may have come or gone.
    OfferBar(NotesHomePageState& state, const QString& objectName, Offer offer, QWidget* parent = nullptr);
    ~OfferBar() override;

    QPushButton* acceptButton() const { return accept_; }
    QPushButton* declineButton() const { return decline_; }

protected:
    void follow();
    void applyTexts();

private:
    NotesHomePageState& state_;
    Offer offer_;
    QLabel* text_ = nullptr;
    QPushButton* decline_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPointer<QWidget> typingIn_;
    QMetaObject::Connection focusWatch_;
};

// The offer to reload the notes another running copy changed and apply this copy's edits on top.
class ReloadBar : public OfferBar {
    Q_OBJECT

public:
    explicit ReloadBar(NotesHomePageState& state, QWidget* parent = nullptr);

    QPushButton* reloadButton() const { return acceptButton(); }
    QPushButton* laterButton() const { return declineButton(); }
};

// The offer to apply a sync round that would move most of the notes to the trash or delete them
// ("Apply" / "Not now").
class SyncOfferBar : public OfferBar {
    Q_OBJECT

public:
    explicit SyncOfferBar(NotesHomePageState& state, QWidget* parent = nullptr);

    QPushButton* applyButton() const { return acceptButton(); }
    QPushButton* notNowButton() const { return declineButton(); }
};

} // namespace notara
