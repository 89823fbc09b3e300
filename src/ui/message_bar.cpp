/*
 * Shows posted texts one at a time on a label laid over its page, each for one run of a
 * single-shot timer. post() queues a text and starts it when the bar is hidden; the timeout hides
 * the bar and takes the next from the queue. Placement is worked out at each showing, and again
 * from the event filter while the bar is up, when the page resizes or the widget to keep clear of
 * moves.
 */
#include "ui/message_bar.h"

#include <QEvent>

namespace notara {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;

// The part of `widget` that shows on `page`: its rectangle cut by every enclosing widget, such as
// the viewport of a scroll area.
QRect shownRect(const QWidget& widget, const QWidget& page) {
    QRect rect(widget.mapTo(&page, QPoint(0, 0)), widget.size());
    for (const QWidget* outer = widget.parentWidget(); outer != nullptr && outer != &page;
         outer = outer->parentWidget()) {
        // Once the pieces no longer overlap the rectangle stays empty, so a widget scrolled out of
        // its viewport ends up with an invalid one and place() ignores it.
        rect &= QRect(outer->mapTo(&page, QPoint(0, 0)), outer->size());
    }
    return rect;
}
} // namespace

MessageBar::MessageBar(QWidget* page, std::chrono::milliseconds duration) : QLabel(page) {
    setObjectName(QStringLiteral("messageBar"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(duration);
    connect(&timer_, &QTimer::timeout, this, &MessageBar::finishCurrent);
    page->installEventFilter(this);
}

void MessageBar::post(const QString& text) {
    queue_.append(text);
    if (!isVisible()) {
        showNext();
    }
}

void MessageBar::finishCurrent() {
    timer_.stop();
    hide();
    showNext();
}

void MessageBar::showNext() {
    if (queue_.isEmpty()) {
        return;
    }
    // The text goes in before place(), because the bar's height depends on it. Placing at each
    // showing also catches up with resizes the event filter ignored while the bar was hidden.
    setText(queue_.takeFirst());
    place();
    show();
    raise();
    timer_.start();
}

void MessageBar::keepClearOf(QWidget* widget) {
    keptClear_ = widget;
    // It moves when its own pane scrolls or lays out again, so every widget between it and the
    // page is watched.
    for (QWidget* watched = widget; watched != nullptr && watched != parentWidget();
         watched = watched->parentWidget()) {
        // Filters on a previously kept widget stay installed; watchesKeptClear() follows only the
        // current chain, so their events change nothing.
        watched->installEventFilter(this);
    }
}

bool MessageBar::watchesKeptClear(const QObject* object) const {
    for (const QWidget* watched = keptClear_; watched != nullptr && watched != parentWidget();
         watched = watched->parentWidget()) {
        if (watched == object) {
            return true;
        }
    }
    return false;
}

void MessageBar::place() {
    const QWidget* page = parentWidget();
    const int width = std::min(kMaxWidth, page->width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // On a 1000 by 700 page, a bar 40 high is 560 wide and starts at x 220, y 644. A kept line
    // with its top at 650 would be covered, so the bar's bottom edge goes to 634. If neither side
    // of the line has room, the bar stays at the bottom.
    QRect bar((page->width() - width) / 2, page->height() - height - kMargin, width, height);
    if (!keptClear_.isNull() && keptClear_->isVisibleTo(page)) {
        const QRect line = shownRect(*keptClear_, *page);
        if (line.isValid() && bar.intersects(line)) {
            if (line.top() - kMargin - height >= 0) {
                bar.moveBottom(line.top() - kMargin);
            } else if (line.bottom() + kMargin + height < page->height()) {
                bar.moveTop(line.bottom() + kMargin);
            }
        }
    }
    setGeometry(bar);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (!isVisible()) {
        return QLabel::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && type == QEvent::Resize) {
        place();
    } else if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
                type == QEvent::Hide) &&
               watchesKeptClear(watched)) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace notara
