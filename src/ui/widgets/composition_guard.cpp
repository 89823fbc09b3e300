#include "ui/widgets/composition_guard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QWidget>
#include <QWindow>

namespace notara {

void commitSyllable(QWidget* field, const QString& syllable, bool& discarding) {
    QInputMethodEvent commit;
    commit.setCommitString(syllable);
    QCoreApplication::sendEvent(field, &commit);
    discarding = true;
    QGuiApplication::inputMethod()->reset();
    discarding = false;
}

CompositionGuard::CompositionGuard(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

CompositionGuard::~CompositionGuard() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool CompositionGuard::isLateCopy(const QInputMethodEvent& event) {
    // The engine wraps its commit in events that carry nothing at all; they neither are the copy nor
    // mean that it will not come.
    const bool empty =
        event.commitString().isEmpty() && event.preeditString().isEmpty() && event.replacementLength() == 0;
    if (lateCopy_.isEmpty() || empty) {
        return false;
    }
    // Only the next input method event with something in it can be the copy: anything else means the
    // engine moved on.
    const bool copy = !lateCopyUntil_.hasExpired() && event.commitString() == lateCopy_ &&
                      event.preeditString().isEmpty() && event.replacementLength() == 0;
    lateCopy_.clear();
    return copy;
}

bool CompositionGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::InputMethod: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || committing_) {
            break;
        }
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (isLateCopy(*input)) {
            input->accept();
            return true;
        }
        composer_ = widget;
        preedit_ = input->preeditString();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Seen first by the window, before Qt hands the press to a widget and moves the focus.
        if (qobject_cast<QWindow*>(watched) != nullptr) {
            commitPending();
        }
        break;
    case QEvent::FocusOut:
        if (watched == composer_) {
            commitPending();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CompositionGuard::commitPending() {
    if (composer_.isNull() || preedit_.isEmpty()) {
        return;
    }
    const QString syllable = preedit_;
    preedit_.clear();
    // Whatever the input method hands over while it forgets the syllable is part of the same commit,
    // let through as the commit itself is; the flag is down again once the input method let go.
    committing_ = true;
    commitSyllable(composer_, syllable, committing_);
    lateCopy_ = syllable;
    lateCopyUntil_.setRemainingTime(kLateCommitMs);
}

} // namespace notara
