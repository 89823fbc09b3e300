#include "ui/editor/checklist_view.h"

#include "ui/widgets/icons.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace notara {

namespace {

constexpr int kHandleSize = 22;
constexpr int kRemoveIconSize = 18;
constexpr int kRowSpacing = 6;
constexpr int kLiftMs = 200;
constexpr std::chrono::milliseconds kDefaultHoldDelay{250};
// QLineEdit's own inset of the text inside its contents rectangle.
constexpr int kLineEditTextInset = 2;

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

// The lifted row, drawn from a picture of it on a transparent surface and grown a little while it
// is held.
class LiftedProxy : public QWidget {
public:
    LiftedProxy(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setScale(double scale) {
        scale_ = scale;
        update();
    }
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = QSizeF(picture_.deviceIndependentSize()) * scale_;
        const QRectF target(QPointF(width() - size.width(), height() - size.height()) / 2, size);
        painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }

private:
    QPixmap picture_;
    double scale_ = 1.0;
};

void ChecklistField::setStruckThrough(bool struck) {
    if (struck == struckThrough_) {
        return;
    }
    struckThrough_ = struck;
    setProperty("ticked", struck);
    repolish(this);
}

void ChecklistField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!struckThrough_ || text().isEmpty()) {
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int left = contents.left() + kLineEditTextInset;
    const int right = std::min(contents.right(), left + fontMetrics().horizontalAdvance(displayText()));
    const int y = contents.center().y() + 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(foregroundRole()), 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
}

ChecklistRow::ChecklistRow(const QString& id, QWidget* parent)
    : QWidget(parent), id_(id), handle_(new QLabel(this)), check_(new QCheckBox(this)),
      field_(new ChecklistField(this)), remove_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    handle_->setObjectName(QStringLiteral("checklist-handle-") + id);
    handle_->setFixedSize(kHandleSize, kHandleSize);
    handle_->setCursor(Qt::OpenHandCursor);
    field_->setObjectName(QStringLiteral("checklist-field-") + id);
    field_->setProperty("role", QStringLiteral("checklist"));
    remove_->setProperty("variant", QStringLiteral("plain"));
    remove_->setIconSize(QSize(kRemoveIconSize, kRemoveIconSize));
    remove_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(handle_);
    layout->addWidget(check_);
    layout->addWidget(field_, 1);
    layout->addWidget(remove_);
    // A lifted row leaves its place empty rather than closing the gap.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void ChecklistRow::showItem(const ChecklistItem& item) {
    if (field_->text() != item.text) {
        field_->setText(item.text);
    }
    if (check_->isChecked() != item.isChecked) {
        check_->setChecked(item.isChecked);
    }
    field_->setStruckThrough(item.isChecked);
}

ChecklistView::ChecklistView(QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), hold_(new QTimer(this)),
      lift_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("checklist"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kRowSpacing);
    hold_->setSingleShot(true);
    hold_->setInterval(kDefaultHoldDelay);
    connect(hold_, &QTimer::timeout, this, &ChecklistView::liftHeld);
    lift_->setStartValue(1.0);
    lift_->setEndValue(kLiftedScale);
    lift_->setDuration(kLiftMs);
    lift_->setEasingCurve(QEasingCurve::OutCubic);
    connect(lift_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (proxy_ != nullptr) {
            proxy_->setScale(value.toDouble());
        }
    });
}

double ChecklistView::liftedScale() const {
    return proxy_ != nullptr ? proxy_->scale() : 1.0;
}

void ChecklistView::setHoldDelay(std::chrono::milliseconds delay) {
    hold_->setInterval(delay);
}

void ChecklistView::setTexts(const QString& hint, const QString& removeTooltip) {
    hint_ = hint;
    removeTooltip_ = removeTooltip;
    for (ChecklistRow* row : std::as_const(rows_)) {
        row->field()->setPlaceholderText(hint_);
        row->removeButton()->setToolTip(removeTooltip_);
        row->removeButton()->setAccessibleName(removeTooltip_);
        nameRow(row);
    }
}

void ChecklistView::setIconColors(const QColor& handle, const QColor& remove) {
    handleColor_ = handle;
    removeColor_ = remove;
    for (ChecklistRow* row : std::as_const(rows_)) {
        row->handle()->setPixmap(materialIcon(icons::dragIndicator, handleColor_, kHandleSize)
                                     .pixmap(QSize(kHandleSize, kHandleSize), devicePixelRatioF()));
        row->removeButton()->setIcon(materialIcon(icons::close, removeColor_, kRemoveIconSize));
    }
}

void ChecklistView::nameRow(ChecklistRow* row) const {
    // A screen reader names the check box after its item, and the field by what it is for.
    const QString text = row->field()->text().trimmed();
    row->checkBox()->setAccessibleName(text.isEmpty() ? hint_ : text);
    row->field()->setAccessibleName(hint_);
}

ChecklistRow* ChecklistView::makeRow(const QString& id) {
    auto* row = new ChecklistRow(id, this);
    row->field()->setPlaceholderText(hint_);
    row->removeButton()->setToolTip(removeTooltip_);
    row->removeButton()->setAccessibleName(removeTooltip_);
    row->handle()->setPixmap(materialIcon(icons::dragIndicator, handleColor_, kHandleSize)
                                 .pixmap(QSize(kHandleSize, kHandleSize), devicePixelRatioF()));
    row->removeButton()->setIcon(materialIcon(icons::close, removeColor_, kRemoveIconSize));
    row->handle()->installEventFilter(this);
    connect(row->field(), &QLineEdit::textEdited, this,
            [this, id](const QString& text) { emit textEdited(id, text); });
    connect(row->checkBox(), &QCheckBox::clicked, this,
            [this, id](bool checked) { emit checkedChanged(id, checked); });
    connect(row->removeButton(), &QToolButton::clicked, this, [this, id] { emit removeRequested(id); });
    return row;
}

void ChecklistView::setItems(const std::vector<ChecklistItem>& items) {
    std::vector<QString> order;
    order.reserve(items.size());
    for (const ChecklistItem& item : items) {
        if (std::find(order.begin(), order.end(), item.id) != order.end()) {
            continue;
        }
        order.push_back(item.id);
        ChecklistRow* row = rows_.value(item.id);
        if (row == nullptr) {
            row = makeRow(item.id);
            rows_.insert(item.id, row);
        }
        row->showItem(item);
        nameRow(row);
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (std::find(order.begin(), order.end(), it.key()) == order.end()) {
            ChecklistRow* row = it.value();
            row->hide();
            layout_->removeWidget(row);
            // The row may be the sender of the removal that got us here.
            row->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    if (order != order_ || layout_->count() != int(order.size())) {
        // A drag cannot outlive a change of the list under it.
        if (lifted_ >= 0 && order.size() != order_.size()) {
            lifted_ = -1;
            delete proxy_;
            proxy_ = nullptr;
        }
        order_ = std::move(order);
        relayout();
    }
}

void ChecklistView::relayout() {
    std::vector<QString> shown = order_;
    if (lifted_ >= 0 && lifted_ < int(shown.size())) {
        const QString moving = shown[std::size_t(lifted_)];
        shown.erase(shown.begin() + lifted_);
        shown.insert(shown.begin() + std::clamp(target_, 0, int(shown.size())), moving);
    }
    for (const QString& id : shown) {
        layout_->removeWidget(rows_.value(id));
    }
    for (const QString& id : shown) {
        ChecklistRow* row = rows_.value(id);
        layout_->addWidget(row);
        row->setVisible(!(lifted_ >= 0 && id == order_[std::size_t(lifted_)]));
    }
    layout_->activate();
}

int ChecklistView::indexOfHandle(QObject* handle) const {
    for (int i = 0; i < int(order_.size()); ++i) {
        if (rows_.value(order_[std::size_t(i)])->handle() == handle) {
            return i;
        }
    }
    return -1;
}

bool ChecklistView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            heldIndex_ = indexOfHandle(watched);
            grabOffset_ = int(mouse->position().y());
            if (heldIndex_ >= 0) {
                hold_->start();
            }
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (lifted_ >= 0) {
            dragTo(mapFromGlobal(mouse->globalPosition().toPoint()).y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) {
            hold_->stop();
            heldIndex_ = -1;
            if (lifted_ >= 0) {
                drop();
            }
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ChecklistView::liftHeld() {
    if (heldIndex_ < 0 || heldIndex_ >= int(order_.size())) {
        return;
    }
    ChecklistRow* row = rows_.value(order_[std::size_t(heldIndex_)]);
    lifted_ = heldIndex_;
    target_ = heldIndex_;
    heldIndex_ = -1;
    // The row's own handle offset plus the row's place give the pointer's offset in the row.
    grabOffset_ += row->handle()->y();
    // Room around the picture for the slight growth.
    const int margin = int(std::ceil(row->width() * (kLiftedScale - 1.0) / 2)) + 1;
    proxy_ = new LiftedProxy(row->grab(), this);
    proxy_->setGeometry(row->geometry().adjusted(-margin, -margin, margin, margin));
    proxy_->show();
    proxy_->raise();
    relayout();
    emit dragStarted(lifted_);
    lift_->start();
}

void ChecklistView::dragTo(int y) {
    ChecklistRow* row = rows_.value(order_[std::size_t(lifted_)]);
    const int margin = (proxy_->height() - row->height()) / 2;
    const int top = std::clamp(y - grabOffset_, 0, std::max(0, height() - row->height()));
    proxy_->move(proxy_->x(), top - margin);
    const int pitch = row->height() + kRowSpacing;
    const int target = std::clamp((top + pitch / 2) / std::max(1, pitch), 0, int(order_.size()) - 1);
    if (target != target_) {
        target_ = target;
        relayout();
    }
}

void ChecklistView::drop() {
    const int from = lifted_;
    const int to = target_;
    lift_->stop();
    lifted_ = -1;
    target_ = -1;
    delete proxy_;
    proxy_ = nullptr;
    relayout();
    if (from != to) {
        emit moveRequested(from, to);
    }
}

} // namespace notara
