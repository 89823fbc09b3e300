#include "ui/reload_bar.h"

#include "workspace/notes_home_page_state.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace notara {

OfferBar::OfferBar(NotesHomePageState& state, const QString& objectName, Offer offer, QWidget* parent)
    : QFrame(parent), state_(state), offer_(std::move(offer)) {
    setObjectName(objectName);
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);
    text_ = new QLabel(this);
    text_->setObjectName(objectName + QStringLiteral("Text"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 1);
    decline_ = new QPushButton(this);
    decline_->setProperty("variant", QStringLiteral("text"));
    accept_ = new QPushButton(this);
    accept_->setProperty("variant", QStringLiteral("filled"));
    for (QPushButton* button : {decline_, accept_}) {
        button->setAutoDefault(false);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Where the keys were before a button took them, so that answering hands them back.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && !isAncestorOf(now)) {
            typingIn_ = now;
        }
    });
    connect(decline_, &QPushButton::clicked, this, [this] { offer_.decline(); });
    connect(accept_, &QPushButton::clicked, this, [this] { offer_.accept(); });
    connect(&state_, &NotesHomePageState::settingsChanged, this, &OfferBar::applyTexts);
    // Made when first offered: shown, and said, at once.
    hide();
}

OfferBar::~OfferBar() {
    // QWidget's destructor still moves the focus away, after this bar's own part is gone.
    disconnect(focusWatch_);
}

void OfferBar::applyTexts() {
    const Texts texts = offer_.texts();
    text_->setText(texts.body);
    setAccessibleName(texts.title);
    setAccessibleDescription(texts.body);
    decline_->setText(texts.decline);
    accept_->setText(texts.accept);
}

void OfferBar::follow() {
    const bool offered = offer_.offered();
    if (offered) {
        // The text may name what the offer is about now (how many notes), so it is read afresh.
        applyTexts();
    }
    if (offered == isVisible()) {
        return;
    }
    // A button that goes away with the focus on it hands the keys back to where the user was
    // typing, or else to the note, never to nothing.
    const bool hadFocus = !offered && isAncestorOf(QApplication::focusWidget());
    // Hiding moves the focus on by itself, which the watch above would take for typing.
    const QPointer<QWidget> back = typingIn_;
    setVisible(offered);
    if (offered) {
        // Said by screen readers at once, as a message would be, without moving the focus here.
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    } else if (hadFocus) {
        if (!back.isNull() && back->isVisible() && back->isEnabled()) {
            back->setFocus(Qt::OtherFocusReason);
        } else {
            state_.bodyFocusNode.requestFocus();
        }
    }
}

ReloadBar::ReloadBar(NotesHomePageState& state, QWidget* parent)
    : OfferBar(state, QStringLiteral("reloadBar"),
               Offer{[&state] { return state.isReloadOffered(); },
                     [&state] {
                         const AppStrings texts = state.strings();
                         return Texts{texts.reloadNotesTitle(), texts.reloadNotesBody(), texts.later(),
                                      texts.reloadNotes()};
                     },
                     [&state] { state.acceptReloadOffer(); }, [&state] { state.declineReloadOffer(); }},
               parent) {
    connect(&state, &NotesHomePageState::reloadOfferChanged, this, &ReloadBar::follow);
    applyTexts();
    follow();
}

SyncOfferBar::SyncOfferBar(NotesHomePageState& state, QWidget* parent)
    : OfferBar(state, QStringLiteral("syncOfferBar"),
               Offer{[&state] { return state.isSyncOffered(); },
                     [&state] {
                         const AppStrings texts = state.strings();
                         return Texts{texts.syncConfirmTitle(), state.syncOfferText(), texts.notNow(),
                                      texts.apply()};
                     },
                     [&state] { state.acceptSyncOffer(); }, [&state] { state.declineSyncOffer(); }},
               parent) {
    connect(&state, &NotesHomePageState::syncOfferChanged, this, &SyncOfferBar::follow);
    applyTexts();
    follow();
}

} // namespace notara
