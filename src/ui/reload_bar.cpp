#include "ui/reload_bar.h"

#include "workspace/notes_home_page_state.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace notara {

ReloadBar::ReloadBar(NotesHomePageState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setObjectName(QStringLiteral("reloadBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("reloadBarText"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 1);
    later_ = new QPushButton(this);
    later_->setProperty("variant", QStringLiteral("text"));
    reload_ = new QPushButton(this);
    reload_->setProperty("variant", QStringLiteral("filled"));
    for (QPushButton* button : {later_, reload_}) {
        button->setAutoDefault(false);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // Where the keys were before a button took them, so that answering hands them back.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && !isAncestorOf(now)) {
            typingIn_ = now;
        }
    });
    connect(later_, &QPushButton::clicked, &state_, &NotesHomePageState::declineReloadOffer);
    connect(reload_, &QPushButton::clicked, &state_, &NotesHomePageState::acceptReloadOffer);
    connect(&state_, &NotesHomePageState::reloadOfferChanged, this, &ReloadBar::follow);
    connect(&state_, &NotesHomePageState::settingsChanged, this, &ReloadBar::applyTexts);
    applyTexts();
    // Made when first offered: shown, and said, at once.
    hide();
    follow();
}

ReloadBar::~ReloadBar() {
    // QWidget's destructor still moves the focus away, after this bar's own part is gone.
    disconnect(focusWatch_);
}

void ReloadBar::applyTexts() {
    const AppStrings texts = state_.strings();
    text_->setText(texts.reloadNotesBody());
    setAccessibleName(texts.reloadNotesTitle());
    setAccessibleDescription(texts.reloadNotesBody());
    later_->setText(texts.later());
    reload_->setText(texts.reloadNotes());
}

void ReloadBar::follow() {
    const bool offered = state_.isReloadOffered();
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

} // namespace notara
