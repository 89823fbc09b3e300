#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QInputMethodEvent;
class QWidget;

namespace notara {

// Commits `syllable` into `field` as the platform's input method would, with an event sent to the
// field, then tells the input method to forget it. `discarding` is true while it does, so that the
// field can drop what the input method hands over as it lets go: the syllable went in once already.
void commitSyllable(QWidget* field, const QString& syllable, bool& discarding);

// Keeps a syllable an input method is composing from being entered twice when the user clicks away.
//
// On a click Qt asks the input method to commit what it composes, and a Hangul engine such as
// ibus-hangul answers twice: Qt's own copy of the pre-edit goes into the field at once, and the engine
// commits the same syllable again a moment later, into whichever field has the focus by then (the one
// clicked, or the body again after a format button gave its focus back). So this commits the pending
// syllable itself, exactly once, into the field that owned it, as soon as a click arrives at the window
// (before Qt moves the focus or the cursor) or the field loses the focus some other way; it then tells
// the input method to forget the syllable and drops the late commit of the same text.
//
// Installed on the application; it watches input method events to learn which field composes what.
class CompositionGuard : public QObject {
    Q_OBJECT

public:
    explicit CompositionGuard(QObject* parent = nullptr);
    ~CompositionGuard() override;

    // How long after its own commit a repeat of the same text still counts as the input method's
    // late copy.
    static constexpr int kLateCommitMs = 1500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the event is the late copy of a syllable already committed here.
    bool isLateCopy(const QInputMethodEvent& event);
    void commitPending();

    QPointer<QWidget> composer_;
    QString preedit_;
    QString lateCopy_;
    QDeadlineTimer lateCopyUntil_;
    bool committing_ = false;
};

} // namespace notara
