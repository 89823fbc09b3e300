// The body's document layout beside Qt's own: the same text, formats and edits must give the same
// block rectangles, lines, hits and pixels, while a change lays out only the blocks it touched.

#include "ui/editor/body_layout.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace notara::test {
namespace {

constexpr qreal kWidth = 330;

QString sampleText() {
    QString text;
    for (int line = 0; line < 60; ++line) {
        switch (line % 6) {
        case 0:
            text += QStringLiteral("Line %1 of a pasted log with enough words to wrap onto a second and a "
                                   "third line in a narrow field")
                        .arg(line);
            break;
        case 1:
            break; // an empty line
        case 2:
            text += QStringLiteral("가나다라 마바사 한국어 문장도 줄을 바꾸어 이어집니다 %1").arg(line);
            break;
        case 3:
            text += QString(70, QChar(u'w')); // one word wider than the field
            break;
        case 4:
            text += QStringLiteral("\ttabbed\tcolumns\tand a no-break\u00a0space");
            break;
        default:
            text += QStringLiteral("short");
            break;
        }
        text += u'\n';
    }
    return text;
}

QString longLog() {
    QString text;
    for (int line = 0; line < 3000; ++line) {
        text += QStringLiteral("line %1 of a long pasted log that wraps in a narrow field\n").arg(line);
    }
    return text;
}

// Italic, underlined, highlighted and larger stretches, as the body's styles lay them over blocks.
void style(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        QList<QTextLayout::FormatRange> ranges;
        if (length >= 12) {
            QTextCharFormat italic;
            italic.setFontItalic(true);
            QTextCharFormat large;
            large.setProperty(QTextFormat::FontPixelSize, 26);
            large.setFontWeight(QFont::Bold);
            QTextCharFormat marked;
            marked.setFontUnderline(true);
            marked.setBackground(QColor(0xff, 0xe0, 0x80));
            marked.setForeground(QColor(0x20, 0x40, 0xa0));
            ranges.append({0, 4, italic});
            ranges.append({4, 4, large});
            ranges.append({8, 4, marked});
        }
        block.layout()->setFormats(ranges);
    }
    document.markContentsDirty(0, document.characterCount());
}

struct Pair {
    explicit Pair(QTextOption::WrapMode wrap) {
        for (QTextDocument* document : {&ours, &qts}) {
            QFont font = document->defaultFont();
            font.setPixelSize(15);
            document->setDefaultFont(font);
            QTextOption option = document->defaultTextOption();
            option.setWrapMode(wrap);
            document->setDefaultTextOption(option);
            document->setDocumentMargin(4);
        }
        layout = new BodyLayout(&ours);
        ours.setDocumentLayout(layout);
        for (QTextDocument* document : {&ours, &qts}) {
            document->setPlainText(sampleText());
            QTextBlockFormat lineHeight;
            lineHeight.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            QTextCursor all(document);
            all.select(QTextCursor::Document);
            all.mergeBlockFormat(lineHeight);
            document->setPageSize(QSizeF(kWidth, -1));
            style(*document);
        }
        layout->finishLayout();
    }
    void setText(const QString& text) {
        for (QTextDocument* document : {&ours, &qts}) {
            document->setPlainText(text);
        }
    }
    // The same edit in both documents.
    void edit(int from, int to, const QString& text) {
        for (QTextDocument* document : {&ours, &qts}) {
            QTextCursor cursor(document);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.insertText(text);
        }
    }

    QTextDocument ours;
    QTextDocument qts;
    BodyLayout* layout = nullptr;
};

QImage render(QTextDocument& document, const QRectF& clip, int cursor, int selectFrom, int selectTo) {
    QImage image(clip.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-clip.topLeft());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.cursorPosition = cursor;
    QTextCursor selection(&document);
    selection.setPosition(selectFrom);
    selection.setPosition(selectTo, QTextCursor::KeepAnchor);
    QTextCharFormat selected;
    selected.setBackground(QColor(0x30, 0x50, 0x90));
    selected.setForeground(Qt::white);
    context.selections.append({selection, selected});
    document.documentLayout()->draw(&painter, context);
    return image;
}

void expectSameLayout(Pair& pair) {
    pair.layout->finishLayout();
    QAbstractTextDocumentLayout* ours = pair.ours.documentLayout();
    QAbstractTextDocumentLayout* qts = pair.qts.documentLayout();
    ASSERT_EQ(ours->documentSize().height(), qts->documentSize().height());
    QTextBlock theirs = pair.qts.begin();
    for (QTextBlock block = pair.ours.begin(); block.isValid();
         block = block.next(), theirs = theirs.next()) {
        SCOPED_TRACE(block.blockNumber());
        ASSERT_TRUE(theirs.isValid());
        ASSERT_EQ(block.text(), theirs.text());
        ASSERT_EQ(ours->blockBoundingRect(block), qts->blockBoundingRect(theirs));
        ASSERT_EQ(block.layout()->lineCount(), theirs.layout()->lineCount());
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const QTextLine other = theirs.layout()->lineAt(i);
            ASSERT_EQ(line.position(), other.position());
            ASSERT_EQ(line.textStart(), other.textStart());
            ASSERT_EQ(line.textLength(), other.textLength());
        }
    }
    ASSERT_FALSE(theirs.isValid());

    const qreal height = qts->documentSize().height();
    const qreal step = std::max(qreal(4), height / 400);
    for (qreal y = -10; y < height + 20; y += step) {
        for (qreal x = -5; x < kWidth + 10; x += 9) {
            for (const Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                ASSERT_EQ(ours->hitTest({x, y}, accuracy), qts->hitTest({x, y}, accuracy))
                    << "at " << x << ", " << y << " accuracy " << accuracy;
            }
        }
    }

    const int length = pair.qts.characterCount();
    for (const qreal top : {qreal(0), height / 3, height - 200}) {
        const QRectF clip(0, top, kWidth, 200);
        for (const int cursor : {length / 2, length - 1}) {
            ASSERT_EQ(render(pair.ours, clip, cursor, length / 3, length / 2),
                      render(pair.qts, clip, cursor, length / 3, length / 2))
                << "drawn from " << top << " with the cursor at " << cursor;
        }
    }
}

class BodyLayoutTest : public ::testing::TestWithParam<QTextOption::WrapMode> {};

TEST_P(BodyLayoutTest, LaysOutHitsAndDrawsAsQtsOwnLayoutThroughEdits) {
    Pair pair(GetParam());
    expectSameLayout(pair);
    ASSERT_EQ(pair.ours.documentLayout()->documentSize(), pair.qts.documentLayout()->documentSize());

    struct Edit {
        int from;
        int to;
        QString text;
    };
    const int middle = pair.qts.characterCount() / 2;
    const std::vector<Edit> edits{
        {middle, middle, QStringLiteral("typed")},
        {middle, middle, QStringLiteral("\n")},
        {middle - 40, middle + 90, QString()},                         // across blocks
        {10, 10, QStringLiteral("한글 두 줄로\n넘어가는 글")},         // a paste of two lines
        {30, 30, QString(200, QChar(u'x')) + QStringLiteral(" tail")}, // a block that grows by lines
        {30, 236, QString()},                                          // and shrinks back
        {0, 1, QString()},
        {-1, -1, QStringLiteral("\nend")}, // at the end, wherever it is by then
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.text.toStdString() + " at " + std::to_string(edit.from));
        const int end = pair.qts.characterCount() - 1;
        pair.edit(edit.from < 0 ? end : edit.from, edit.to < 0 ? end : edit.to, edit.text);
        expectSameLayout(pair);
    }
}

INSTANTIATE_TEST_SUITE_P(WrapModes, BodyLayoutTest,
                         ::testing::Values(QTextOption::WrapAtWordBoundaryOrAnywhere, QTextOption::WordWrap));

// A letter or a line break typed into a long body lays out the block it went into, and the block it
// made, never the blocks that follow.
TEST(BodyLayoutCostTest, AKeystrokeLaysOutOnlyTheBlocksItTouched) {
    QTextDocument document;
    auto* layout = new BodyLayout(&document);
    document.setDocumentLayout(layout);
    QString text;
    for (int line = 0; line < 5000; ++line) {
        text += QStringLiteral("line %1 of a long pasted log\n").arg(line);
    }
    document.setPlainText(text);
    document.setPageSize(QSizeF(kWidth, -1));
    layout->finishLayout();
    const QRectF lastBefore = layout->blockBoundingRect(document.lastBlock());

    QTextCursor cursor(&document);
    cursor.setPosition(int(text.size() / 2));
    qint64 before = layout->blocksLaidOut();
    cursor.insertText(QStringLiteral("a"));
    EXPECT_LE(layout->blocksLaidOut() - before, 2);
    EXPECT_EQ(layout->blockBoundingRect(document.lastBlock()), lastBefore);

    before = layout->blocksLaidOut();
    cursor.insertText(QStringLiteral("\n"));
    EXPECT_LE(layout->blocksLaidOut() - before, 3);
    // Everything below moved down by the new line.
    EXPECT_GT(layout->blockBoundingRect(document.lastBlock()).top(), lastBefore.top());

    before = layout->blocksLaidOut();
    cursor.deletePreviousChar();
    EXPECT_LE(layout->blocksLaidOut() - before, 2);
    EXPECT_EQ(layout->blockBoundingRect(document.lastBlock()), lastBefore);
}

// A long text is laid out a piece at a time; what is asked about further on is laid out first, and
// an edit in the part already laid out while the rest waits leaves the same result.
TEST(BodyLayoutCostTest, ALongTextIsLaidOutInPiecesToTheSameResult) {
    Pair pair(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pair.setText(longLog());
    EXPECT_FALSE(pair.layout->isFinished());
    const qreal partial = pair.layout->documentSize().height();
    EXPECT_LT(partial, pair.qts.documentLayout()->documentSize().height());

    pair.edit(100, 100, QStringLiteral("\nan early edit"));
    const QTextBlock last = pair.ours.lastBlock();
    EXPECT_EQ(pair.layout->blockBoundingRect(last),
              pair.qts.documentLayout()->blockBoundingRect(pair.qts.lastBlock()));
    EXPECT_TRUE(pair.layout->isFinished());
    expectSameLayout(pair);
}

// A new width lays a long body out again a piece at a time. Meanwhile it keeps about its height: a
// body that collapsed to its first piece would take away the scroll bar beside it, which widens the
// field and starts the layout over, again and again.
TEST(BodyLayoutCostTest, ANewWidthKeepsTheHeightWhileTheTextIsLaidOutAgain) {
    Pair pair(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pair.setText(longLog());
    pair.layout->finishLayout();
    const qreal height = pair.layout->documentSize().height();

    for (QTextDocument* document : {&pair.ours, &pair.qts}) {
        document->setPageSize(QSizeF(kWidth - 14, -1));
    }
    EXPECT_FALSE(pair.layout->isFinished());
    EXPECT_GE(pair.layout->documentSize().height(), height);
    expectSameLayout(pair);
}

} // namespace
} // namespace notara::test
