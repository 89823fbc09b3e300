#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>

namespace notara {

// The transient message bar floating above the bottom edge of the page. Each message stays for its
// time and goes away by itself; messages posted meanwhile wait their turn, in order, and are never
// dropped, merged or replaced.
class MessageBar : public QLabel {
    Q_OBJECT

public:
    explicit MessageBar(QWidget* page, std::chrono::milliseconds duration = std::chrono::seconds(4));

    void post(const QString& text);
    // The message on screen, or an empty text.
    QString current() const { return isVisible() ? text() : QString(); }
    const QStringList& waiting() const { return queue_; }
    // Ends the message on screen now, as its timer would.
    void finishCurrent();
    // A line the bar never covers while it shows (the editor's save status): the bar moves above
    // it, or below it when there is no room above.
    void keepClearOf(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNext();
    void place();

    bool watchesKeptClear(const QObject* object) const;

    QStringList queue_;
    QPointer<QWidget> keptClear_;
    QTimer timer_;
};

} // namespace notara
