#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QTextBlock>

namespace notara {

// The note body's document layout: plain text in one column, each block laid out the way Qt's own
// document layout lays out a plain-text document (the same line breaking, line heights, margins and
// positions, so the same pixels are drawn), but without its cost per keystroke in a long body.
//
// Qt's layout keeps the position of every block and, after any change, walks every block that
// follows it to move it, so a letter typed into a pasted log of 200,000 lines touched all of them.
// Here the height of each block, in 64ths of a pixel, is kept as the block's line count in the
// document's own block tree, which sums the heights before any block in logarithmic time. A change
// lays out only the blocks it touched; a block's top is read from the tree when it is drawn, hit or
// asked for.
//
// A long body is laid out a piece at a time from its start while the window stays responsive; until
// a block is laid out again its height is the one it last had (none for a new text). Whatever asks
// about a block further on (drawing, the cursor's rectangle, a click) lays out the body up to it
// first.
class BodyLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // Set by the text control by name.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    explicit BodyLayout(QTextDocument* document);

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    // The size with the blocks laid out so far; it never lays out more.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // Lays out whatever is still to be laid out, now.
    void finishLayout();
    bool isFinished() const { return frontier_ < 0; }
    int cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(int width);
    // How many times a block has been laid out since the layout was made.
    qint64 blocksLaidOut() const { return blocksLaidOut_; }

protected:
    void documentChanged(int from, int oldLength, int length) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The root frame's box in 64ths of a pixel, as Qt's layout derives it from the frame's format
    // and the page width.
    struct Frame {
        int left = 0;
        int contentsWidth = 0;
        int top = 0;
        int bottom = 0;
        int leftMargin = 0;
        int rightMargin = 0;
        int marginWidth = 0;
    };
    enum class Hit { before, after, inside, exact };

    Frame frame() const;
    bool hasPage() const;
    // Lays out one block at its place and keeps its height in the block tree; returns the height.
    int layOutBlock(QTextBlock block, const Frame& frame) const;
    // The space above a block that its format and the previous block's ask for.
    int gapAbove(const QTextBlock& block, const QTextBlockFormat& format) const;
    int indentOf(const QTextBlockFormat& format) const;
    qreal scaling() const;
    // Puts a laid-out block's layout at its current place; blocks before it may have grown or shrunk.
    void placeBlock(const QTextBlock& block, const Frame& frame) const;
    bool isLaidOut(const QTextBlock& block) const { return frontier_ < 0 || block.position() < frontier_; }
    // The height of the blocks laid out so far together, up to the frontier.
    int laidOutHeight() const;
    // The laid-out block at a height in pixels, the nearest one above or below when none is there.
    QTextBlock blockAt(qreal y, const Frame& frame) const;
    // Lays out the blocks from the frontier on, until the block holding `position` is laid out.
    void layOutThrough(int position) const;
    void layOutToHeight(qreal y) const;
    void layoutStep() const;
    // The step in the background: lays out blocks from the frontier on for a few milliseconds.
    void layOutForAWhile() const;
    // The blocks before `block` are laid out now.
    void movedFrontierTo(const QTextBlock& block) const;
    // Reports the size when it changed; from a const call, once control is back in the event loop.
    void reportSize();
    void sizeMayHaveChanged() const;
    Hit hitBlock(const QTextBlock& block, QPointF point, int* position, QTextLayout** hitLayout,
                 Qt::HitTestAccuracy accuracy) const;
    void drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                   const QRectF& clip) const;

    // Where the first block not yet laid out starts; -1 once all are laid out.
    mutable int frontier_ = -1;
    mutable int stepSize_ = 1000;
    mutable qint64 blocksLaidOut_ = 0;
    // The widest line seen since the last full layout, in 64ths of a pixel.
    mutable int widest_ = 0;
    // The height of all blocks as last seen, in 64ths of a pixel: a change that keeps it moved
    // nothing below the blocks it touched.
    mutable int height_ = 0;
    int cursorWidth_ = 1;
    QSizeF reportedSize_;
    mutable QBasicTimer stepTimer_;
    mutable QBasicTimer sizeTimer_;
};

} // namespace notara
