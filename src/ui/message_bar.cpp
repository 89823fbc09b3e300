#include "ui/message_bar.h"

#include <QEvent>

namespace notara {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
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
    setText(queue_.takeFirst());
    place();
    show();
    raise();
    timer_.start();
}

void MessageBar::place() {
    const QWidget* page = parentWidget();
    const int width = std::min(kMaxWidth, page->width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((page->width() - width) / 2, page->height() - height - kMargin, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace notara
