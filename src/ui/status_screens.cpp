#include "ui/status_screens.h"

#include "workspace/notes_home_page_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace notara {

namespace {

constexpr int kErrorColumnWidth = 520;
constexpr int kErrorMargin = 24;
constexpr int kSpinnerSize = 40;

} // namespace

LoadingScreen::LoadingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingScreen"));
    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1200);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void LoadingScreen::showEvent(QShowEvent* event) {
    spin_->start();
    QWidget::showEvent(event);
}

void LoadingScreen::hideEvent(QHideEvent* event) {
    spin_->stop();
    QWidget::hideEvent(event);
}

void LoadingScreen::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 4);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box((width() - kSpinnerSize) / 2.0, (height() - kSpinnerSize) / 2.0, kSpinnerSize,
                     kSpinnerSize);
    const int start = int(-spin_->currentValue().toDouble() * 16);
    painter.drawArc(box, start, 270 * 16);
}

StorageErrorScreen::StorageErrorScreen(NotesHomePageState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("storageErrorScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kErrorMargin, kErrorMargin, kErrorMargin, kErrorMargin);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("storageErrorColumn"));
    // The column takes the width there is, up to its maximum, so the message wraps to that width
    // and the layout gives it the height its lines need at any font size.
    column->setMaximumWidth(kErrorColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* inner = new QVBoxLayout(column);
    inner->setSpacing(16);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("loadError"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    inner->addWidget(message_);
    retry_ = new QPushButton;
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->setProperty("variant", QStringLiteral("filled"));
    inner->addWidget(retry_, 0, Qt::AlignHCenter);
    storage_ = new QPushButton;
    storage_->setObjectName(QStringLiteral("storageButton"));
    storage_->setProperty("variant", QStringLiteral("text"));
    inner->addWidget(storage_, 0, Qt::AlignHCenter);
    // Centred by stretches, not by an alignment: an aligned widget gets only its size hint, which
    // for wrapped text is a narrow box one guessed line short.
    auto* row = new QHBoxLayout;
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    // The error screen stays until the new load has finished; retry does not show the loading screen.
    connect(retry_, &QPushButton::clicked, this, [this] { state_.loadNotes(); });
    connect(storage_, &QPushButton::clicked, this, [this] { state_.openStorageSettings(); });
    refresh();
}

void StorageErrorScreen::refresh() {
    message_->setText(state_.loadError().value_or(QString()));
    retry_->setText(state_.strings().retry());
    storage_->setText(state_.strings().storageLocation());
}

} // namespace notara
