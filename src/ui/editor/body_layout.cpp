/*
 * Lays out, paints and hit-tests a document as one column of text blocks, computing in whole 64ths
 * of a pixel. A change enters through documentChanged, which lays out the touched blocks at once
 * or, for a new text or a long change, moves the frontier back and leaves the rest to a timer.
 * Blocks from the frontier on are stale, so drawing, hit tests and block rectangles push it far
 * enough first. Heights live in the document's blocks, so a layout's stored position goes out of
 * date when an earlier block changes height; placeBlock must run before that position is used.
 */
#include "ui/editor/body_layout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace notara {

namespace {

// Positions are kept in 64ths of a pixel and converted as Qt's layout converts them (truncating),
// so that every line lands on the very pixel it did there.
int fixed(qreal value) {
    // The fraction is cut off, not rounded: 10.99 pixels are 703.36 units and become 703. An int
    // in this unit reaches about 33.5 million pixels.
    return int(value * 64.0);
}

// Dividing by a power of two is exact, so fixed(real(n)) gives n back and positions handed to Qt
// return without drift.
qreal real(int value) {
    return value / 64.0;
}

// The bottom of whatever may need drawing again below a change; no widget is taller.
constexpr qreal kFarBelow = 16'777'215.0;
// Counted in characters and used twice: as the cap on the growing step in layoutStep, and as the
// length of a change above which documentChanged no longer lays out all it touched in one go.
constexpr int kLongestStep = 200'000;
// The longest a step in the background lays out: half a frame, so that drawing and typing still
// fit beside it.
constexpr qint64 kBackgroundStepNanoseconds = 8'000'000;
// Qt's layout scales margins and indents from its reference resolution.
constexpr qreal kReferenceDpi = 96.0;

} // namespace

BodyLayout::BodyLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

// The width is read when the cursor is drawn; setting it asks for no repaint.
void BodyLayout::setCursorWidth(int width) {
    cursorWidth_ = width;
}

// A null size is zero in both directions. Until a page size is set there is no width to break
// lines at, so changes, drawing and hit tests return early.
bool BodyLayout::hasPage() const {
    return !document()->pageSize().isNull();
}

// Each length is truncated on its own before the sums are taken, so adding first and converting
// later could land a unit off. With a width of 400 pixels, side margins of 4 and no border or
// padding, contentsWidth is 25600 - 256 - 256 = 25088, which is 392 pixels.
BodyLayout::Frame BodyLayout::frame() const {
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const qreal pageWidth = std::max(qreal(0), document()->pageSize().width());
    const int width = fixed(format.width().value(pageWidth));
    const int border = fixed(format.border());
    const int padding = fixed(format.padding());
    Frame frame;
    frame.leftMargin = fixed(format.leftMargin());
    frame.rightMargin = fixed(format.rightMargin());
    frame.left = frame.leftMargin + border + padding;
    frame.contentsWidth = width - 2 * (border + padding) - frame.leftMargin - frame.rightMargin;
    frame.top = fixed(format.topMargin()) + border + padding;
    frame.bottom = border + padding + fixed(format.bottomMargin());
    frame.marginWidth = 2 * (border + padding) + frame.leftMargin + frame.rightMargin;
    return frame;
}

// Gives 1 without a paint device; a device of 144 dpi gives 1.5.
qreal BodyLayout::scaling() const {
    const QPaintDevice* device = paintDevice();
    return device != nullptr && device->logicalDpiY() != int(kReferenceDpi)
               ? qreal(device->logicalDpiY()) / kReferenceDpi
               : 1;
}

// Adjoining margins collapse: the larger one counts, not their sum. A top margin of 10 below a
// bottom margin of 6 gives 10 pixels at 96 dpi and 15 at 144 dpi. The first block has no gap,
// whatever its own top margin. The gap belongs to the height of the lower block.
int BodyLayout::gapAbove(const QTextBlock& block, const QTextBlockFormat& format) const {
    const QTextBlock previous = block.previous();
    if (!previous.isValid()) {
        return 0;
    }
    qreal margin = std::max(format.topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice() != nullptr) {
        margin *= qreal(paintDevice()->logicalDpiY()) / kReferenceDpi;
    }
    return fixed(margin);
}

int BodyLayout::indentOf(const QTextBlockFormat& format) const {
    const qreal indent = format.indent();
    if (qFuzzyIsNull(indent)) {
        return 0;
    }
    const qreal scale =
        paintDevice() != nullptr ? qreal(paintDevice()->logicalDpiY()) / kReferenceDpi : qreal(1);
    return fixed(indent * scale * document()->indentWidth());
}

// The block's top comes from the heights of the blocks before it, so these should be settled
// first; if they change later, placeBlock moves this block without breaking its lines again. The
// returned height runs from the block's top and includes the gap above the text.
int BodyLayout::layOutBlock(QTextBlock block, const Frame& frame) const {
    ++blocksLaidOut_;
    if (!block.isVisible()) {
        // A hidden block must take up no height, or the blocks below would be drawn under an empty
        // stretch.
        block.setLineCount(0);
        return 0;
    }
    QTextLayout* layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const int blockTop = frame.top + block.firstLineNumber();
    int y = blockTop + gapAbove(block, format);
    layout->setPosition(QPointF(real(frame.left), real(y)));

    const Qt::LayoutDirection direction = block.textDirection();
    const QTextOption documentOption = document()->defaultTextOption();
    // When separators are shown, room for the arrow sign is kept at the end of the lines: on the
    // right for left-to-right text, on the left for right-to-left text. The indent takes the
    // opposite side.
    int extraMargin = 0;
    if (documentOption.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators) {
        extraMargin = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    }
    const int indent = indentOf(format);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const int totalLeft = fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const int totalRight = fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    QTextOption option = documentOption;
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    // An alignment set on the block wins over the document's; visualAlignment then mirrors it for
    // right-to-left text.
    const Qt::Alignment alignment =
        format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : documentOption.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    // With a negative page width there is nothing to wrap at, so lines end only where the text
    // itself breaks them.
    if (format.nonBreakableLines() || document()->pageSize().width() < 0) {
        option.setWrapMode(QTextOption::ManualWrap);
    }
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const int frameRight = frame.left + frame.contentsWidth;
    // Negative margins are clamped here, so a line's edges start out no wider than the frame's
    // contents; a negative text indent can still pass them on the first line.
    const int lineLeft = std::max(frame.left, frame.left + totalLeft);
    const int lineRight = std::min(frameRight, frameRight - totalRight);
    const qreal scale = scaling();
    const int firstLineTop = y;
    int bottom = 0;
    bool firstLine = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        int left = lineLeft;
        int right = lineRight;
        // The exchange clears the flag on the first pass, so the text indent applies to the first
        // line alone, on the side where its text starts.
        if (std::exchange(firstLine, false)) {
            if (rightToLeft) {
                right -= fixed(format.textIndent());
            } else {
                left += fixed(format.textIndent());
            }
        }
        line.setLineWidth(real(right - left));
        if (fixed(line.naturalTextWidth()) > right - left) {
            // Something wider than the line that could not be broken: Qt's layout lets it
            // overflow, broken anywhere when words may be.
            line.setLineWidth(real(right - left));
            if (fixed(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                // The line takes the larger of its text and the room: text of 130 pixels in a room
                // of 100 gets a line of 130.
                line.setLineWidth(std::max(line.naturalTextWidth(), real(right - left)));
                if (wordOrAnywhere) {
                    // The rest of the block goes on with breaks at words. wordOrAnywhere was read
                    // before the loop and stays true, so a later line that is too wide still comes
                    // through here and is broken anywhere.
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        // The rounded-up height goes through the block's line height setting: a raw height of 20
        // pixels at 150 percent advances y by 30 pixels, or 1920 units. lineBottom is worked out
        // apart from it, from the line's own height, and serves to find where the block may end.
        const qreal rawHeight = std::ceil(line.ascent() + line.descent() + line.leading());
        const int lineHeight = fixed(format.lineHeight(rawHeight, scale));
        const int lineBottom = fixed(format.lineHeight(line.height(), scale));
        int adjustment = 0;
        // A fixed height puts the baseline at four fifths of the line. With an ascent of 16
        // pixels, no leading and a height of 30, the adjustment is 1024 - 1536 = -512, so the line
        // moves down by 8 pixels and its baseline stands at 24.
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight) {
            adjustment = fixed(line.ascent() + std::max(line.leading(), qreal(0))) - (lineHeight * 4) / 5;
        } else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight) {
            // A minimum height leaves its spare room above the text: a line of 20 pixels in a
            // minimum of 30 gives -640 and moves down by 10 pixels.
            adjustment = fixed(line.height()) - lineHeight;
        }
        // Line positions are relative to the layout's own position, which already holds frame.left
        // and the first line's top. That is why a block can be moved by its layout position alone.
        line.setPosition(QPointF(real(left - frame.left), real(y - firstLineTop - adjustment)));
        bottom = y + lineBottom;
        y += lineHeight;
        widest_ = std::max(widest_, fixed(line.x() + line.naturalTextWidth()) + totalRight);
    }
    // If the last line reaches below the advance that its line height gave, the block ends at the
    // line's bottom, so the next block does not start inside it.
    y = std::max(y, bottom);
    layout->endLayout();
    const int height = y - blockTop;
    // This one write moves every later block: after heights of 1920 and 1280 units the third
    // block's firstLineNumber is 3200, so it starts 50 pixels below the frame's top.
    block.setLineCount(height);
    return height;
}

// Must work out the same place as layOutBlock does, gap included; otherwise a block would jump
// when it is next drawn or hit.
void BodyLayout::placeBlock(const QTextBlock& block, const Frame& frame) const {
    const int top = frame.top + block.firstLineNumber() + gapAbove(block, block.blockFormat());
    const QPointF position(real(frame.left), real(top));
    if (block.layout()->position() != position) {
        block.layout()->setPosition(position);
    }
}

int BodyLayout::laidOutHeight() const {
    if (frontier_ < 0) {
        return document()->lineCount();
    }
    const QTextBlock first = document()->findBlock(frontier_);
    return first.isValid() ? first.firstLineNumber() : document()->lineCount();
}

QTextBlock BodyLayout::blockAt(qreal y, const Frame& frame) const {
    const int height = laidOutHeight();
    if (height <= 0) {
        return document()->firstBlock();
    }
    // The offset stops at height - 1 because the offset equal to the height already belongs to the
    // first block not laid out, or to none. The early return above keeps the clamp's upper bound
    // from falling below zero.
    const int offset = std::clamp(fixed(y) - frame.top, 0, height - 1);
    const QTextBlock block = document()->findBlockByLineNumber(offset);
    return block.isValid() ? block : document()->firstBlock();
}

QSizeF BodyLayout::documentSize() const {
    const Frame box = frame();
    // A line that overflows the column widens the document, so the view can scroll to its end.
    const int width = std::max(box.contentsWidth, widest_) + box.marginWidth;
    // Blocks not laid out again yet count with the height they had, at the last width or as a
    // single 64th of a pixel when new, so the size neither collapses nor jumps while a long body is
    // laid out anew (a collapse would take the scroll bar away and change the width once more).
    return {real(width), real(box.top + document()->lineCount() + box.bottom)};
}

QRectF BodyLayout::frameBoundingRect(QTextFrame* frame) const {
    if (!hasPage() || frame != document()->rootFrame()) {
        return {};
    }
    return {QPointF(0, 0), documentSize()};
}

QRectF BodyLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!hasPage() || !block.isValid() || !block.isVisible()) {
        return {};
    }
    // The order matters: laying out settles the heights up to this block, and only then can it be
    // placed. The rectangle starts at the layout's position, so the gap above the block is not
    // part of it.
    layOutThrough(block.position());
    placeBlock(block, frame());
    const QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

// Works in whole blocks. With blocks starting at 0, 10 and 25, the frontier at 10 and a position
// of 12, it lays out the block at 10 and leaves the frontier at 25. Positions before the frontier
// cost nothing.
void BodyLayout::layOutThrough(int position) const {
    if (frontier_ < 0 || position < frontier_) {
        return;
    }
    const Frame box = frame();
    QTextBlock block = document()->findBlock(frontier_);
    while (block.isValid() && block.position() <= position) {
        layOutBlock(block, box);
        block = block.next();
    }
    movedFrontierTo(block);
}

void BodyLayout::layOutForAWhile() const {
    if (frontier_ < 0) {
        return;
    }
    // Bounded by time, not by characters: how long a character takes depends on the lines it is
    // in, and a step in the background must never hold up a frame.
    QElapsedTimer spent;
    spent.start();
    const Frame box = frame();
    QTextBlock block = document()->findBlock(frontier_);
    while (block.isValid()) {
        layOutBlock(block, box);
        block = block.next();
        // The clock is read after a block, so each step finishes at least one and the frontier
        // advances even when a single block takes longer than the limit.
        if (spent.nsecsElapsed() >= kBackgroundStepNanoseconds) {
            break;
        }
    }
    movedFrontierTo(block);
}

// Running out of blocks ends the background work. height_ is refreshed here so that the next
// change is compared with the current total, not with one from before this step.
void BodyLayout::movedFrontierTo(const QTextBlock& block) const {
    frontier_ = block.isValid() ? block.position() : -1;
    if (frontier_ < 0) {
        stepTimer_.stop();
    }
    height_ = document()->lineCount();
    sizeMayHaveChanged();
}

void BodyLayout::layOutToHeight(qreal y) const {
    const int wanted = fixed(y) - frame().top;
    // Each step lays out at least the block at the frontier, so the loop ends at the wanted height
    // or at the end of the text.
    while (frontier_ >= 0 && laidOutHeight() < wanted) {
        layoutStep();
    }
}

// Steps grow from 1000 characters through 2000 and 4000 to 128,000 and then stay at 200,000, so a
// distant place is reached in few steps while a near one costs little.
void BodyLayout::layoutStep() const {
    layOutThrough(frontier_ + stepSize_);
    stepSize_ = std::min(kLongestStep, stepSize_ * 2);
}

void BodyLayout::finishLayout() {
    if (frontier_ >= 0) {
        layOutThrough(INT_MAX);
        reportSize();
    }
}

void BodyLayout::sizeMayHaveChanged() const {
    if (documentSize() != reportedSize_ && !sizeTimer_.isActive()) {
        // A const question (a block's rectangle, a click) laid out more of the body; the size is
        // told from the event loop, not from inside that question.
        sizeTimer_.start(0, const_cast<BodyLayout*>(this));
    }
}

// Stopping the timer first keeps a waiting report from following this one. The new size is stored
// before the signal goes out, so a receiver that causes another layout is compared with the size
// it was just told.
void BodyLayout::reportSize() {
    sizeTimer_.stop();
    const QSizeF size = documentSize();
    if (size != reportedSize_) {
        reportedSize_ = size;
        emit documentSizeChanged(size);
    }
}

// The step timer repeats until movedFrontierTo or documentChanged stops it; the size timer fires
// once, since reportSize stops it.
void BodyLayout::timerEvent(QTimerEvent* event) {
    if (event->timerId() == stepTimer_.timerId()) {
        layOutForAWhile();
        reportSize();
    } else if (event->timerId() == sizeTimer_.timerId()) {
        reportSize();
    } else {
        QAbstractTextDocumentLayout::timerEvent(event);
    }
}

void BodyLayout::documentChanged(int from, int oldLength, int length) {
    if (!hasPage()) {
        return;
    }
    const int documentLength = document()->characterCount();
    // Nothing removed and the full length added stands for the whole document being new.
    const bool whole = oldLength == 0 && length == documentLength;
    if (whole || std::max(oldLength, length) > kLongestStep) {
        // A new text, a new width or a long paste: laid out again from where it starts, the first
        // piece at once and the rest a piece at a time.
        const int start = whole ? 0 : document()->findBlock(from).position();
        if (whole) {
            widest_ = 0;
        }
        // The earlier of the two starts wins. A frontier before the change is unaffected by it,
        // and one behind it is replaced, so no shift by the change in length is needed here.
        frontier_ = frontier_ < 0 ? start : std::min(frontier_, start);
        stepSize_ = 1000;
        layoutStep();
        if (frontier_ >= 0 && !stepTimer_.isActive()) {
            stepTimer_.start(10, this);
        }
        // Asking for this rectangle lays out everything up to the changed block, which can go
        // beyond the step just made.
        const qreal top = whole ? 0 : blockBoundingRect(document()->findBlock(from)).top();
        emit update(QRectF(0, top, kFarBelow, kFarBelow));
        reportSize();
        return;
    }
    const Frame box = frame();
    if (frontier_ >= 0 && from >= frontier_) {
        // Nothing there is laid out yet; the steps to come will reach it.
        height_ = document()->lineCount();
        emit update(QRectF(0, real(box.top + laidOutHeight()), kFarBelow, kFarBelow));
        reportSize();
        return;
    }
    if (frontier_ >= 0) {
        // The frontier is a text position and moves with the text before it: when 3 characters are
        // replaced by 10, a frontier at 5000 becomes 5007.
        frontier_ += length - oldLength;
    }
    QTextBlock block = document()->findBlock(from);
    // The block holding the end of the change is included, so a typed line break lays out both
    // halves, and a removed one lays out the joined block.
    QTextBlock last = document()->findBlock(from + length);
    if (!last.isValid()) {
        last = document()->lastBlock();
    }
    const int top = block.firstLineNumber();
    int changedHeight = 0;
    for (;; block = block.next()) {
        changedHeight += layOutBlock(block, box);
        if (block == last || !block.next().isValid()) {
            break;
        }
    }
    // The loop may have passed the frontier, for instance when a removed line break joined the
    // frontier's block to the one before. The frontier must then start after the last block laid
    // out, never in the middle of one.
    if (frontier_ >= 0) {
        const QTextBlock next = last.next();
        frontier_ = !next.isValid() ? -1 : std::max(frontier_, next.position());
        if (frontier_ < 0) {
            stepTimer_.stop();
        }
    }
    const int before = height_;
    height_ = document()->lineCount();
    // When the blocks together kept their height, nothing below them moved.
    const bool moved = height_ != before;
    // When a typed letter leaves the total height alone, only the strip of the touched blocks is
    // repainted; otherwise everything from the first touched block down is.
    emit update(QRectF(0, real(box.top + top), kFarBelow, moved ? kFarBelow : real(changedHeight)));
    reportSize();
}

// Above the block the position is its start; below it, the start of the next block, since the
// length counts the separator. Inside, it counts any text being composed. hitLayout is set just in
// that last case.
BodyLayout::Hit BodyLayout::hitBlock(const QTextBlock& block, QPointF point, int* position,
                                     QTextLayout** hitLayout, Qt::HitTestAccuracy accuracy) const {
    QTextLayout* layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(layout->position());
    *position = block.position();
    if (point.y() < rect.top()) {
        return Hit::before;
    }
    if (point.y() > rect.bottom()) {
        *position += block.length();
        return Hit::after;
    }
    const QPointF inside = point - layout->position();
    Hit hit = Hit::inside;
    *hitLayout = layout;
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF lineRect = line.naturalTextRect();
        // A point between two lines falls back to the end of the upper or the start of the lower
        // one. Below the last line the offset stays at that line's end.
        if (lineRect.top() > inside.y()) {
            offset = std::min(offset, line.textStart());
        } else if (lineRect.bottom() <= inside.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            if (lineRect.left() <= inside.x() && lineRect.right() >= inside.x()) {
                hit = Hit::exact;
            }
            // A link is hit on its whole width, not only on the left half of its letters.
            offset =
                line.xToCursor(inside.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                    : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    *position += offset;
    return hit;
}

int BodyLayout::hitTest(const QPointF& rawPoint, Qt::HitTestAccuracy accuracy) const {
    if (!hasPage()) {
        return accuracy == Qt::ExactHit ? -1 : 0;
    }
    // The point is truncated to the same grid as the line positions, so comparisons at a line's
    // edge come out consistently.
    const QPointF point(real(fixed(rawPoint.x())), real(fixed(rawPoint.y())));
    layOutToHeight(point.y());
    const Frame box = frame();
    QTextBlock block = blockAt(point.y(), box);
    // Starting one block early lets a point in the gap above a block count as after the previous
    // one.
    if (block.previous().isValid()) {
        block = block.previous();
    }
    // Blocks lie one below the other: the answer is the block under the point, or else the end of
    // the last block above it.
    int position = block.position();
    Hit hit = Hit::before;
    QTextLayout* hitLayout = nullptr;
    // Stops at the frontier, because the lines of blocks behind it may belong to an earlier text
    // or width.
    for (; block.isValid() && isLaidOut(block); block = block.next()) {
        placeBlock(block, box);
        int at = -1;
        const Hit blockHit = hitBlock(block, point, &at, &hitLayout, accuracy);
        // The comparison relies on the order of Hit: before, after, inside, exact. Reordering the
        // values would break this test and the one for exact hits below.
        if (blockHit >= Hit::inside) {
            hit = blockHit;
            position = at;
            break;
        }
        if (blockHit == Hit::before) {
            break;
        }
        if (at > position) {
            position = at;
            hit = blockHit;
        }
    }
    if (accuracy == Qt::ExactHit && hit < Hit::exact) {
        return -1;
    }
    // Below the text "abc" the search gives 4, one past the separator, and the clamp brings it
    // back to 3. A hit in a block with composed text may lie further on by that text's length.
    int lastPosition = document()->rootFrame()->lastPosition();
    if (hitLayout != nullptr && !hitLayout->preeditAreaText().isEmpty()) {
        lastPosition += int(hitLayout->preeditAreaText().size());
    }
    return std::clamp(position, 0, lastPosition);
}

void BodyLayout::draw(QPainter* painter, const PaintContext& context) {
    if (!hasPage()) {
        return;
    }
    // With a clip, layout goes just as far as the painting needs; without one, the whole body must
    // be laid out first.
    if (context.clip.isValid()) {
        layOutToHeight(context.clip.bottom());
    } else {
        finishLayout();
    }
    const Frame box = frame();
    const QSizeF size = documentSize();
    if (context.clip.isValid() && (context.clip.bottom() < 0 || context.clip.top() > size.height() ||
                                   context.clip.right() < 0 || context.clip.left() > size.width())) {
        return;
    }
    // Text is drawn within the frame's margins.
    const QRectF frameClip =
        QRectF(QPointF(0, 0), size).adjusted(real(box.leftMargin), 0, -real(box.rightMargin), 0);
    const QRectF clip = context.clip.isValid() ? context.clip & frameClip : frameClip;
    QTextBlock block = context.clip.isValid() ? blockAt(context.clip.top(), box) : document()->firstBlock();
    if (block.previous().isValid()) {
        block = block.previous();
    }
    for (; block.isValid() && isLaidOut(block); block = block.next()) {
        // Blocks lie in order of height, so the first one that starts below the clip ends the
        // painting.
        if (context.clip.isValid() && real(box.top + block.firstLineNumber()) > context.clip.bottom()) {
            break;
        }
        placeBlock(block, box);
        drawBlock(painter, context, block, clip);
    }
}

void BodyLayout::drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                           const QRectF& clip) const {
    const QTextLayout* layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(layout->position());
    if (!block.isVisible() || (context.clip.isValid() &&
                               (rect.bottom() < context.clip.y() || rect.top() > context.clip.bottom()))) {
        return;
    }
    const QBrush background = block.blockFormat().background();
    if (background != Qt::NoBrush) {
        painter->fillRect(rect, background);
    }
    QList<QTextLayout::FormatRange> selections;
    const int blockStart = block.position();
    const int blockLength = block.length();
    // The layout's text holds the text being composed at the pre-edit position; the document's
    // positions after it move along by its length.
    const int preeditAt = layout->preeditAreaPosition();
    const int preeditLength = preeditAt >= 0 ? int(layout->preeditAreaText().size()) : 0;
    // With 2 composed characters at position 5, a selection from 3 to 8 becomes 3 to 10, while
    // positions before 5 stay.
    const auto shown = [&](int at) { return preeditLength > 0 && at >= preeditAt ? at + preeditLength : at; };
    for (const Selection& range : context.selections) {
        const int start = range.cursor.selectionStart() - blockStart;
        const int end = range.cursor.selectionEnd() - blockStart;
        if (start < blockLength && end > 0 && end > start) {
            selections.append({shown(start), shown(end) - shown(start), range.format});
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position())) {
            // A full-width selection names its line by a position only.
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - blockStart);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            // The block's length counts its separator, so a line that ends just before it is
            // extended over it: for "abcd" the length is 5, and the range 0 to 4 becomes 0 to 5.
            if (whole.start + whole.length == blockLength - 1) {
                ++whole.length;
            }
            selections.append(whole);
        }
    }
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    // The offset is empty because placeBlock has already put the layout in its place.
    layout->draw(painter, QPointF(), selections, clip);
    const int cursor = context.cursorPosition;
    // A cursor of -2 stands at the start of the composed text and -5 three characters into it, so
    // with that text at position 5 the latter is drawn at 8. A value of -1 draws no cursor.
    if ((cursor >= blockStart && cursor < blockStart + blockLength) ||
        (cursor < -1 && !layout->preeditAreaText().isEmpty())) {
        // Below -1 the cursor stands inside the text being composed.
        const int at = cursor < -1 ? layout->preeditAreaPosition() - (cursor + 2) : cursor - blockStart;
        layout->drawCursor(painter, QPointF(), at, cursorWidth_);
    }
    // The painter goes on to the next block and back to the caller, so its pen is restored.
    painter->setPen(pen);
}

} // namespace notara
