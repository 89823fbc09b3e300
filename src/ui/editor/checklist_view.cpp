/*
 * Draws and runs an editable list of ticked items whose rows can be dragged into a new order.
 * setItems() takes the list and updates the rows that exist; makeVisibleRows() adds the rows near
 * the visible part after a show, move, resize or scroll, and rowAt() builds each one on first
 * need. User edits leave as signals carrying the item's id, and the list itself changes only when
 * setItems() is called again. A drag runs from the event filter through the hold timer to
 * liftHeld(), then dragTo() and drop(), with lifted_ and target_ telling placeOf() where each row
 * belongs meanwhile.
 */
#include "ui/editor/checklist_view.h"

#include "ui/widgets/icons.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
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
// The gap is part of every row's pitch, but sizeHint() leaves it out after the last row.
constexpr int kRowSpacing = 6;
constexpr int kLiftMs = 200;
constexpr std::chrono::milliseconds kDefaultHoldDelay{250};
// QLineEdit's own inset of the text inside its contents rectangle.
constexpr int kLineEditTextInset = 2;

// Style sheet rules that select on a dynamic property are not evaluated again when the property
// changes, so the widget has to be polished anew.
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
        // The picture lies over the rows and under the pointer, so it must let mouse events
        // through.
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
        // The picture holds device pixels, the widget logical ones. A 600 by 72 picture at ratio 2
        // counts as 300 by 36, and at scale 1.02 it is drawn 306 wide.
        const QSizeF size = QSizeF(picture_.deviceIndependentSize()) * scale_;
        // Centred, so the picture grows evenly on all sides into the margin that liftHeld() leaves
        // around it.
        const QRectF target(QPointF(width() - size.width(), height() - size.height()) / 2, size);
        painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }

private:
    QPixmap picture_;
    double scale_ = 1.0;
};

void ChecklistField::setStruckThrough(bool struck) {
    // showItem() calls this for every existing row on each setItems(), so an unchanged state must
    // not cost a restyle.
    if (struck == struckThrough_) {
        return;
    }
    struckThrough_ = struck;
    setProperty("ticked", struck);
    repolish(this);
}

void ChecklistField::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the line lies on top of the text.
    QLineEdit::paintEvent(event);
    if (!struckThrough_ || text().isEmpty()) {
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int left = contents.left() + kLineEditTextInset;
    // The line ends with the text, or at the field's edge when the text is longer than the field.
    // With contents starting at 4 and a text 50 wide, it runs from 6 to 56.
    const int right = std::min(contents.right(), left + fontMetrics().horizontalAdvance(displayText()));
    const int y = contents.center().y() + 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen takes the text's own colour. Two pixels wide around a whole y, it fills full pixel
    // rows: at y = 10 it covers 9 to 11.
    painter.setPen(QPen(palette().color(foregroundRole()), 2.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
}

namespace {

// The box's side as a share of the font's height, and the room around it for the focus ring.
constexpr qreal kBoxShare = 1.0;
// The ring's two-pixel pen runs two pixels outside the box and so covers the pixels from 1 to 3
// beyond it, which uses up this room exactly.
constexpr int kRingRoom = 3;

} // namespace

QRect ChecklistCheckBox::boxRect() const {
    // The side follows the font but stays at 16 or more: a font height of 20 gives 20, a height of
    // 12 gives 16. sizeHint() uses the same formula and must keep doing so, or the ring would no
    // longer fit.
    const int side = std::max(16, int(std::lround(fontMetrics().height() * kBoxShare)));
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

QSize ChecklistCheckBox::sizeHint() const {
    const int side = std::max(16, int(std::lround(fontMetrics().height() * kBoxShare)));
    return {side + 2 * kRingRoom, side + 2 * kRingRoom};
}

void ChecklistCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(boxRect());
    // The stroke grows with the box from a minimum of two pixels: a box of 18 gives 2, a box of 27
    // gives 3.
    const qreal stroke = std::max(2.0, box.width() / 9.0);
    const qreal radius = box.width() / 8.0;
    const QPalette& colors = palette();
    if (isChecked()) {
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, colors.color(QPalette::Highlight));
        // The tick, as Material draws it: a short stroke down to the bottom third, a long one up.
        QPainterPath tick;
        // The corners are shares of the box, so the tick scales with it. In a box of side 20 it
        // goes from (4.4, 10.4) down to (8.4, 14.4) and up to (15.6, 6).
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        painter.setPen(QPen(colors.color(QPalette::HighlightedText), stroke, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(colors.color(QPalette::Text), stroke));
        // A pen is centred on its path. Moving the path in by half the stroke keeps the outline
        // inside the same square that the checked box fills.
        const qreal inset = stroke / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        const qreal out = kRingRoom - 1;
        // The radius grows by the same amount as the distance, which keeps the ring's corners
        // parallel to the box's.
        painter.drawRoundedRect(box.adjusted(-out, -out, out, out), radius + out, radius + out);
    }
}

ChecklistRow::ChecklistRow(const QString& id, QWidget* parent)
    : QWidget(parent), id_(id), handle_(new QLabel(this)), check_(new ChecklistCheckBox(this)),
      field_(new ChecklistField(this)), remove_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The item's id is part of the object name, so a single row's handle or field can be looked up
    // by name.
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
    // Only the field stretches; the other three keep their own width.
    layout->addWidget(field_, 1);
    layout->addWidget(remove_);
    // A lifted row leaves its place empty rather than closing the gap.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

// Neither setText() emits textEdited nor setChecked() emits clicked, the two signals the view
// listens to, so showing an item is not reported back as a user's edit.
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
    : QWidget(parent), hold_(new QTimer(this)), lift_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("checklist"));
    // The height is fixed to sizeHint(), so every change of the item count or row height has to be
    // followed by updateGeometry().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // One press gives at most one lift; eventFilter() starts the timer on a press and stops it on
    // the release.
    hold_->setSingleShot(true);
    hold_->setInterval(kDefaultHoldDelay);
    connect(hold_, &QTimer::timeout, this, &ChecklistView::liftHeld);
    lift_->setStartValue(1.0);
    lift_->setEndValue(kLiftedScale);
    lift_->setDuration(kLiftMs);
    lift_->setEasingCurve(QEasingCurve::OutCubic);
    connect(lift_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The animation can still be running after setItems() has ended a drag and deleted the
        // proxy.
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
    // Kept as well as applied, because rows made later take their texts from these members in
    // makeRow().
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
    // Drawn once and shared by every row.
    handlePixmap_ = materialIcon(icons::dragIndicator, handle, kHandleSize)
                        .pixmap(QSize(kHandleSize, kHandleSize), devicePixelRatioF());
    removeIcon_ = materialIcon(icons::close, remove, kRemoveIconSize);
    for (ChecklistRow* row : std::as_const(rows_)) {
        row->handle()->setPixmap(handlePixmap_);
        row->removeButton()->setIcon(removeIcon_);
    }
}

void ChecklistView::nameRow(ChecklistRow* row) const {
    // A screen reader names the check box after its item, and the field by what it is for.
    const QString text = row->field()->text().trimmed();
    // A text of nothing but spaces counts as empty here and falls back to the hint.
    row->checkBox()->setAccessibleName(text.isEmpty() ? hint_ : text);
    row->field()->setAccessibleName(hint_);
}

QSize ChecklistView::sizeHint() const {
    const int count = int(items_.size());
    // Three items at a row height of 30 have a pitch of 36 and need 3 * 36 - 6 = 102. An empty
    // list takes no height.
    return QSize(rowWidthHint_, count == 0 ? 0 : count * pitch() - kRowSpacing);
}

QSize ChecklistView::minimumSizeHint() const {
    // The width may shrink to nothing, but the full height is demanded, since the view does not
    // scroll its own rows.
    return QSize(0, sizeHint().height());
}

int ChecklistView::pitch() const {
    return rowHeight_ + kRowSpacing;
}

ChecklistRow* ChecklistView::makeRow(const QString& id) {
    auto* row = new ChecklistRow(id, this);
    row->field()->setPlaceholderText(hint_);
    row->removeButton()->setToolTip(removeTooltip_);
    row->removeButton()->setAccessibleName(removeTooltip_);
    row->handle()->setPixmap(handlePixmap_);
    row->removeButton()->setIcon(removeIcon_);
    // Presses and moves on the handle reach eventFilter(), which runs the drag.
    row->handle()->installEventFilter(this);
    connect(row->field(), &QLineEdit::textEdited, this,
            [this, id](const QString& text) { emit textEdited(id, text); });
    connect(row->checkBox(), &QCheckBox::clicked, this,
            [this, id](bool checked) { emit checkedChanged(id, checked); });
    connect(row->removeButton(), &QToolButton::clicked, this, [this, id] { emit removeRequested(id); });
    return row;
}

// Can create the widget as a side effect, even for an item far outside the visible part.
ChecklistRow* ChecklistView::row(const QString& id) {
    const auto found = indexOf_.constFind(id);
    return found == indexOf_.constEnd() ? nullptr : rowAt(found.value());
}

ChecklistRow* ChecklistView::rowAt(int index) {
    // The index is not checked here; callers pass one that lies within items_.
    const ChecklistItem& item = items_[std::size_t(index)];
    if (ChecklistRow* existing = rows_.value(item.id)) {
        return existing;
    }
    ChecklistRow* row = makeRow(item.id);
    // The row must be in rows_ before measureRows() runs, because that takes its sample from
    // there.
    rows_.insert(item.id, row);
    row->showItem(item);
    nameRow(row);
    orderFocusChain(row, index);
    // Only the first row made gets here with no height known; the geometry below needs it.
    if (rowHeight_ == 0) {
        measureRows();
    }
    row->setGeometry(0, placeOf(index) * pitch(), width(), rowHeight_);
    // A child created after its parent was shown stays hidden until told otherwise. The lifted row
    // stays hidden, as its picture stands in for it.
    row->setVisible(index != lifted_);
    return row;
}

void ChecklistView::orderFocusChain(ChecklistRow* made, int index) {
    ChecklistRow* before = nullptr;
    ChecklistRow* after = nullptr;
    int beforeIndex = -1;
    int afterIndex = int(items_.size());
    // Finds the nearest existing rows on either side. With rows for items 2, 5 and 9 and a new one
    // for 7, before is 5 and after is 9. The hash has no order, so all existing rows are looked
    // at.
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        const int at = indexOf_.value(it.key(), -1);
        if (at < index && at > beforeIndex) {
            beforeIndex = at;
            before = it.value();
        } else if (at > index && at < afterIndex) {
            afterIndex = at;
            after = it.value();
        }
    }
    // The new row goes behind the remove button of the row before it. If it is the first, it goes
    // behind whatever currently leads to the next row's check box; if it is the only one, just its
    // own widgets are chained.
    QWidget* previous = before != nullptr  ? before->removeButton()
                        : after != nullptr ? after->checkBox()->previousInFocusChain()
                                           : nullptr;
    if (previous != nullptr) {
        QWidget::setTabOrder(previous, made->checkBox());
    }
    QWidget::setTabOrder(made->checkBox(), made->field());
    QWidget::setTabOrder(made->field(), made->removeButton());
}

void ChecklistView::measureRows() {
    ChecklistRow* sample = rows_.isEmpty() ? nullptr : *rows_.cbegin();
    if (sample == nullptr) {
        return;
    }
    // Style sheet fonts and padding count in the size hint only once the widget is polished.
    sample->ensurePolished();
    const QSize hint = sample->sizeHint();
    // Acting only on a real difference keeps repeated layout requests from placing all rows again
    // each time.
    if (hint.height() != rowHeight_ || hint.width() != rowWidthHint_) {
        rowHeight_ = hint.height();
        rowWidthHint_ = hint.width();
        updateGeometry();
        relayout();
    }
}

void ChecklistView::setItems(const std::vector<ChecklistItem>& items) {
    std::vector<ChecklistItem> listed;
    listed.reserve(items.size());
    QHash<QString, int> indexOf;
    indexOf.reserve(qsizetype(items.size()));
    for (const ChecklistItem& item : items) {
        // Rows are keyed by id, so an id can be listed once. The first occurrence wins: a, b, a
        // becomes a, b.
        if (indexOf.contains(item.id)) {
            continue;
        }
        indexOf.insert(item.id, int(listed.size()));
        listed.push_back(item);
    }
    // A change of text or tick alone leaves this false and spares the relayout.
    bool orderChanged = listed.size() != items_.size();
    for (std::size_t i = 0; !orderChanged && i < listed.size(); ++i) {
        orderChanged = listed[i].id != items_[i].id;
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!indexOf.contains(it.key())) {
            ChecklistRow* row = it.value();
            // Deletion waits for the event loop, so the row is hidden now to vanish at once.
            row->hide();
            // The row may be the sender of the removal that got us here.
            row->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    // A drag cannot outlive a change of the list under it.
    if (lifted_ >= 0 && listed.size() != items_.size()) {
        lifted_ = -1;
        delete proxy_;
        proxy_ = nullptr;
    }
    // Both are replaced together, since indexOf_ holds positions in items_. Rows of dropped ids
    // are already gone, so every lookup in the loop below finds its item.
    items_ = std::move(listed);
    indexOf_ = std::move(indexOf);
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        it.value()->showItem(items_[std::size_t(indexOf_.value(it.key()))]);
        nameRow(it.value());
    }
    if (orderChanged) {
        updateGeometry();
        relayout();
    }
    if (!items_.empty() && rowHeight_ == 0) {
        // The first row gives the height of all.
        rowAt(0);
    }
    makeVisibleRows();
}

// Closes the gap the lifted item left, then opens one at the target. With five items, item 1
// lifted and target 3, items 0, 2, 3 and 4 are drawn at places 0, 1, 2 and 4, and the lifted one
// has place 3.
int ChecklistView::placeOf(int index) const {
    if (lifted_ < 0 || lifted_ >= int(items_.size())) {
        return index;
    }
    if (index == lifted_) {
        return std::clamp(target_, 0, int(items_.size()) - 1);
    }
    const int withoutLifted = index < lifted_ ? index : index - 1;
    return withoutLifted >= target_ ? withoutLifted + 1 : withoutLifted;
}

void ChecklistView::relayout() {
    const int step = pitch();
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        const int index = indexOf_.value(it.key(), -1);
        if (index < 0) {
            continue;
        }
        ChecklistRow* row = it.value();
        row->setGeometry(0, placeOf(index) * step, width(), rowHeight_);
        row->setVisible(index != lifted_);
    }
}

void ChecklistView::makeVisibleRows() {
    // Without a row height there is nothing to divide by, and a hidden view has no visible part;
    // showEvent() calls again once there is one.
    if (items_.empty() || rowHeight_ == 0 || !isVisible()) {
        return;
    }
    const QRect shown = visibleRegion().boundingRect();
    if (shown.isEmpty()) {
        return;
    }
    // A few rows beyond the edges, so that Tab always finds the next row and a short scroll shows
    // rows that are already there.
    constexpr int kSpareRows = 8;
    const int step = pitch();
    // With a pitch of 36 and pixels 360 to 719 visible, places 10 to 19 show and rows 2 to 27 are
    // made.
    const int first = std::max(0, shown.top() / step - kSpareRows);
    const int last = std::min(int(items_.size()) - 1, shown.bottom() / step + kSpareRows);
    for (int place = first; place <= last; ++place) {
        // The place is used as an index. During a drag the two differ by at most one for the other
        // rows, which the spare rows cover. Rows already made are kept, also when they scroll out
        // of sight.
        rowAt(place);
    }
}

void ChecklistView::watchScrolling() {
    // Connects once, however often the view is shown. The pointer clears itself if the area is
    // destroyed, and the next show then searches again.
    if (scrollArea_ != nullptr) {
        return;
    }
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
            scrollArea_ = area;
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &ChecklistView::makeVisibleRows);
            // A taller viewport uncovers rows without the scroll bar's value having to change, so
            // its resizes are watched too.
            area->viewport()->installEventFilter(this);
            return;
        }
    }
}

bool ChecklistView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A row's size changed with the fonts or the style.
        measureRows();
        makeVisibleRows();
    }
    return QWidget::event(event);
}

void ChecklistView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows are placed without a layout, so the new width has to be handed to them here.
    relayout();
    makeVisibleRows();
}

void ChecklistView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    makeVisibleRows();
}

void ChecklistView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done on showing, when the view already sits among its ancestors.
    watchScrolling();
    makeVisibleRows();
}

int ChecklistView::indexOfHandle(QObject* handle) const {
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        if (it.value()->handle() == handle) {
            return indexOf_.value(it.key(), -1);
        }
    }
    return -1;
}

bool ChecklistView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Two kinds of objects are watched: the scroll area's viewport, of which only resizes matter,
    // and the handles of the rows.
    if (scrollArea_ != nullptr && watched == scrollArea_->viewport()) {
        if (type == QEvent::Resize) {
            makeVisibleRows();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            heldIndex_ = indexOfHandle(watched);
            // Measured from the top of the handle for now; liftHeld() adds the handle's place in
            // the row.
            grabOffset_ = int(mouse->position().y());
            if (heldIndex_ >= 0) {
                hold_->start();
            }
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (lifted_ >= 0) {
            // Taken from the global position, because relayout() moves the lifted row along with
            // the target, and a position relative to its handle would shift with it.
            dragTo(mapFromGlobal(mouse->globalPosition().toPoint()).y());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton) {
            // A release before the delay has passed cancels the lift, so a short click on the
            // handle does nothing.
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
    // The list may have become shorter while the handle was held.
    if (heldIndex_ < 0 || heldIndex_ >= int(items_.size())) {
        return;
    }
    ChecklistRow* row = rowAt(heldIndex_);
    lifted_ = heldIndex_;
    target_ = heldIndex_;
    heldIndex_ = -1;
    // The row's own handle offset plus the row's place give the pointer's offset in the row.
    grabOffset_ += row->handle()->y();
    // Room around the picture for the slight growth.
    const int margin = int(std::ceil(row->width() * (kLiftedScale - 1.0) / 2)) + 1;
    // The picture and its geometry are taken before relayout() hides the row.
    proxy_ = new LiftedProxy(row->grab(), this);
    proxy_->setGeometry(row->geometry().adjusted(-margin, -margin, margin, margin));
    proxy_->show();
    proxy_->raise();
    relayout();
    emit dragStarted(lifted_);
    lift_->start();
}

void ChecklistView::dragTo(int y) {
    // The proxy is a row with the margin on both sides, so the margin can be worked out again from
    // its height.
    const int margin = (proxy_->height() - rowHeight_) / 2;
    // Keeps the lifted row within the view. The inner maximum is there because clamp needs an
    // upper bound that is not below the lower one.
    const int top = std::clamp(y - grabOffset_, 0, std::max(0, height() - rowHeight_));
    proxy_->move(proxy_->x(), top - margin);
    const int step = pitch();
    // Adding half a step rounds to the nearest place: at a pitch of 36, a top of 53 gives place 1
    // and a top of 54 gives place 2.
    const int target = std::clamp((top + step / 2) / std::max(1, step), 0, int(items_.size()) - 1);
    if (target != target_) {
        target_ = target;
        relayout();
        makeVisibleRows();
    }
}

void ChecklistView::drop() {
    // Copied first, because the drag state is cleared before anyone is told. relayout() then shows
    // all rows in the order of items_, and a receiver that calls setItems() from the signal finds
    // no drag in progress.
    const int from = lifted_;
    const int to = target_;
    lift_->stop();
    lifted_ = -1;
    target_ = -1;
    delete proxy_;
    proxy_ = nullptr;
    relayout();
    if (from != to) {
        // items_ is not reordered here; the new order takes effect when it comes back through
        // setItems(). Moving 1 to 3 in A, B, C, D, E asks for A, C, D, B, E.
        emit moveRequested(from, to);
    }
}

} // namespace notara
