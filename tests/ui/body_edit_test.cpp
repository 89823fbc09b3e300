// The body field on its own, bound to a real controller: how it follows its document's changes.

#include "rich_text/rich_note_editing_controller.h"
#include "ui/editor/body_edit.h"
#include "ui/editor/body_layout.h"
#include "workspace/text_field_controller.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <random>
#include <vector>

namespace notara::test {
namespace {

class BodyEditTest : public ::testing::Test {
protected:
    void load(const QString& text, std::vector<StyleMask> masks) {
        controller.loadDocument(StyledBody(text, std::move(masks)));
        field.resize(600, 400);
        field.show();
        QApplication::setActiveWindow(&field);
        field.setFocus();
    }
    void select(int from, int to) {
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        field.setTextCursor(cursor);
    }
    QString shownText() const {
        QStringList blocks;
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            blocks.append(block.text());
        }
        return blocks.join(u'\n');
    }
    // Every unit drawn in the italic of its mask, block by block.
    void expectDrawnAsMasked() const {
        for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
            std::vector<int> drawn(std::size_t(block.length() - 1), 0);
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                for (int i = range.start; i < range.start + range.length; ++i) {
                    drawn.at(std::size_t(i)) = range.format.fontItalic() ? 1 : 0;
                }
            }
            std::vector<int> expected;
            for (int i = 0; i < block.length() - 1; ++i) {
                expected.push_back(controller.styles().at(std::size_t(block.position() + i)) & 1);
            }
            ASSERT_EQ(drawn, expected) << "block at " << block.position();
        }
    }

    RichNoteEditingController controller;
    FocusHandle focus;
    BodyEdit field{controller, focus};
};

// The field keeps its own copy of the text up to date by splicing each change into it (into a
// reused buffer while the controller holds the last one). Over random edits of every kind, the
// controller must hold exactly the text the document shows and the text the edits made, and each
// edit is announced once, handing over the body, its masks, where it started and what made it.
TEST_F(BodyEditTest, TextFollowsTheDocumentExactlyThroughRandomEdits) {
    QString expected;
    for (int line = 0; line < 40; ++line) {
        expected += QStringLiteral("line %1 of the pasted log, 가나다\n").arg(line);
    }
    load(expected, std::vector<StyleMask>(std::size_t(expected.size()), StyleMask(0)));
    int announced = 0;
    BodyChange handed;
    QObject::connect(&field, &BodyEdit::edited, &field, [&](const BodyChange& change) {
        ++announced;
        handed = change;
    });

    std::mt19937 random(7321);
    const auto pick = [&random](int below) { return int(random() % unsigned(std::max(below, 1))); };
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        const int length = int(expected.size());
        const int from = pick(length + 1);
        const int to = std::min(length, from + pick(3) * pick(30));
        select(from, to);
        const int before = announced;
        bool changes = true;
        const int startedAt = from;
        BodyEditSource source = BodyEditSource::typing;
        switch (pick(6)) {
        case 0:
            QTest::keyClick(&field, Qt::Key_Q);
            expected.replace(from, to - from, QStringLiteral("q"));
            break;
        case 1:
            select(from, from);
            QTest::keyClick(&field, Qt::Key_Return);
            expected.insert(from, u'\n');
            break;
        case 2:
            QTest::keyClick(&field, Qt::Key_Backspace);
            if (from == to) {
                changes = from > 0;
                expected.remove(std::max(from - 1, 0), changes ? 1 : 0);
            } else {
                expected.remove(from, to - from);
            }
            break;
        case 3: {
            QApplication::clipboard()->setText(QStringLiteral("pasted\ntwo lines"));
            QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
            source = BodyEditSource::paste;
            expected.replace(from, to - from, QStringLiteral("pasted\ntwo lines"));
            break;
        }
        case 4:
            QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
            source = BodyEditSource::cut;
            changes = from != to;
            expected.remove(from, to - from);
            break;
        default: {
            select(from, from);
            QInputMethodEvent composing(QStringLiteral("ㅎ"), {});
            QApplication::sendEvent(&field, &composing);
            QInputMethodEvent committed;
            committed.setCommitString(QStringLiteral("한"));
            QApplication::sendEvent(&field, &committed);
            expected.insert(from, QStringLiteral("한"));
            break;
        }
        }
        ASSERT_EQ(shownText(), expected);
        ASSERT_EQ(controller.text(), expected);
        ASSERT_EQ(controller.styles().size(), std::size_t(expected.size()));
        ASSERT_EQ(announced - before, changes ? 1 : 0);
        if (changes) {
            ASSERT_EQ(handed.body.text, expected);
            ASSERT_EQ(handed.body.styles, controller.styles());
            ASSERT_EQ(handed.selectionBefore.start(), startedAt);
            ASSERT_EQ(handed.selectionAfter, controller.selection());
            ASSERT_EQ(handed.source, source);
        }
    }
}

// A typed letter reaches the document's layout as one change, its formats included, so a long body
// is walked once per keystroke; and the letter is drawn in the style of the text it joins.
TEST_F(BodyEditTest, TypedLetterReachesTheLayoutOnceWithItsFormats) {
    const QString text = QStringLiteral("plain words\nitalic words\nplain again");
    std::vector<StyleMask> masks(std::size_t(text.size()), StyleMask(0));
    std::fill(masks.begin() + 12, masks.begin() + 24, StyleMask(1));
    load(text, masks);
    QApplication::processEvents();
    QSignalSpy layoutChanges(field.document()->documentLayout(), &QAbstractTextDocumentLayout::update);

    select(19, 19);
    QTest::keyClick(&field, Qt::Key_Z);
    EXPECT_EQ(layoutChanges.size(), 1);
    EXPECT_EQ(controller.text(), QStringLiteral("plain words\nitalic zwords\nplain again"));
    EXPECT_EQ(controller.styles().at(19), StyleMask(1));
    expectDrawnAsMasked();

    layoutChanges.clear();
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(layoutChanges.size(), 1);
    expectDrawnAsMasked();
}

// Keys typed into a long body lay out the lines they went into and made, never the lines after
// them, while the field still grows and shrinks with the text.
TEST_F(BodyEditTest, TypingInALongBodyLaysOutOnlyTheLinesTypedIn) {
    QString text;
    for (int line = 0; line < 3000; ++line) {
        text += QStringLiteral("line %1 of a long pasted log\n").arg(line);
    }
    std::vector<StyleMask> masks(std::size_t(text.size()), StyleMask(0));
    for (std::size_t i = 0; i + 10 < masks.size(); i += 301) {
        std::fill_n(masks.begin() + std::ptrdiff_t(i), 10, StyleMask(1));
    }
    load(text, masks);
    auto* layout = qobject_cast<BodyLayout*>(field.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    layout->finishLayout();
    const int middle = int(text.size() / 2);
    select(middle, middle);
    const int height = field.height();
    const qint64 before = layout->blocksLaidOut();

    QTest::keyClick(&field, Qt::Key_Z);
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_GT(field.height(), height);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_LE(layout->blocksLaidOut() - before, 10);
    EXPECT_EQ(field.height(), height);
    EXPECT_EQ(controller.text(), QString(text).insert(middle, u'z'));
    expectDrawnAsMasked();
}

} // namespace
} // namespace notara::test
