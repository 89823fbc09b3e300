#pragma once

#include <QApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace notara::test {

// Sends the events ibus-hangul sends through Qt's ibus plugin, as a probe recorded them under X: a
// commit clears the pre-edit in an event of its own, and empty events come around it. Like the
// plugin, it commits the syllable it shows when the focus leaves a field (just before the field
// hears of it); the engine's second, late commit of the same syllable is sent by the test with
// lateCommit(), to whatever has the focus by then.
class HangulInput : public QObject {
public:
    void preedit(QWidget* field, const QString& text) {
        watch(field);
        QInputMethodEvent event(text, {{QInputMethodEvent::Cursor, int(text.size()), 1, QVariant()}});
        QApplication::sendEvent(field, &event);
    }
    void commit(QWidget* field, const QString& text) {
        watch(field);
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }
    void nothing(QWidget* field) { commit(field, QString()); }
    // Types jamo steps separated by '|'; a step "x>y" commits x and starts composing y.
    void type(QWidget* field, const char* steps) {
        for (const QString& step : QString::fromUtf8(steps).split(u'|')) {
            const QStringList parts = step.split(u'>');
            if (parts.size() == 2) {
                endWith(field, parts[0]);
                preedit(field, parts[1]);
            } else {
                preedit(field, step);
            }
        }
    }
    // The engine commits what it composes: it clears the pre-edit, then commits.
    void endWith(QWidget* field, const QString& text) {
        nothing(field);
        commit(field, text);
    }
    void lateCommit(const QString& text) {
        QWidget* field = QApplication::focusWidget();
        nothing(field);
        commit(field, text);
        nothing(field);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* field = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::InputMethod) {
            shown_[field] = static_cast<QInputMethodEvent*>(event)->preeditString();
        } else if (event->type() == QEvent::FocusOut && !shown_.value(field).isEmpty()) {
            commit(field, shown_.value(field));
        }
        return false;
    }

private:
    void watch(QWidget* field) {
        if (!watched_.contains(field)) {
            watched_.append(field);
            field->installEventFilter(this);
        }
    }

    QList<QPointer<QWidget>> watched_;
    QHash<QWidget*, QString> shown_;
};

} // namespace notara::test
