// Search matches marked in the list and in the open note, and the keys that walk through them: what
// is marked is what matched, the note itself never changes, and a syllable being composed counts
// once, in the search field and in the body.
#include "hangul_input.h"
#include "window_fixture.h"

#include "ui/editor/body_edit.h"
#include "ui/editor/editor_pane.h"
#include "ui/editor/search_marks.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace notara::test {
namespace {

using Ranges = std::vector<TextRange>;

// The contrast ratio of two opaque colours, as the web's accessibility guidelines measure it.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class SearchMarksTest : public WindowTest {
protected:
    void startOn(std::vector<Note> notes, const QString& open) {
        start(std::move(notes));
        QApplication::setActiveWindow(&app->window());
        ASSERT_EQ(QApplication::activeWindow(), &app->window());
        state().selectNote(open);
        QApplication::processEvents();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    QLineEdit* search() { return static_cast<QLineEdit*>(page().sidebar()->searchField()); }
    BodyEdit* body() { return find<BodyEdit>("note-body"); }
    QLineEdit* title() { return find<QLineEdit>("note-title"); }
    SearchMarks& marks() { return *page().editor()->searchMarks(); }
    // Letters as keys, Hangul as the input method commits it, one character at a time.
    void typeSearch(const QString& text) {
        search()->setFocus(Qt::TabFocusReason);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(search(), c.toLatin1());
            } else {
                ime.commit(search(), QString(c));
            }
        }
        QApplication::processEvents();
    }
    void clearSearch() {
        search()->setFocus(Qt::TabFocusReason);
        search()->selectAll();
        QTest::keyClick(search(), Qt::Key_Backspace);
        QApplication::processEvents();
    }
    Ranges bodyMarks() {
        Ranges ranges;
        for (const QTextEdit::ExtraSelection& mark : body()->extraSelections()) {
            ranges.push_back({mark.cursor.selectionStart(), mark.cursor.selectionEnd()});
        }
        return ranges;
    }
    TextRange bodySelection() {
        const QTextCursor cursor = body()->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    TextRange titleSelection() {
        return {title()->selectionStart(), title()->selectionStart() + int(title()->selectedText().size())};
    }
    HangulInput ime;

    // Pixels of the marks' fill in the list as drawn now.
    int markedPixelsInList() {
        QListView* list = page().sidebar()->noteList();
        const QImage image = list->viewport()->grab().toImage();
        const QColor fill = SearchMarkColors::of(app->theme().theme()).fill;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y).rgb() == fill.rgb() ? 1 : 0;
            }
        }
        return count;
    }
};

// Marks in the tiles and in the open note's title and body, in English and Korean, gone with the
// search; the note, its stored row and its undo history stay as they were.
TEST_F(SearchMarksTest, MarksShowWhileSearchingAndNothingOfTheNoteChanges) {
    struct Case {
        QString query;
        QString title;
        QString body;
        Ranges titleMarks;
        Ranges bodyMarks;
    };
    const std::vector<Case> cases = {
        {"plan", "Plan for May", "plan the PLAN\nno plans", {{0, 4}}, {{0, 4}, {9, 13}, {17, 21}}},
        {QString::fromUtf8("ㅎㄱ"),
         QString::fromUtf8("한국어 수업"),
         QString::fromUtf8("한국 문화와\n한글"),
         {{0, 2}},
         {{0, 2}, {7, 9}}},
        {QString::fromUtf8("회의 ㅇㅈ"),
         QString::fromUtf8("주간 회의 일정"),
         QString::fromUtf8("회의 일정표"),
         {{3, 8}},
         {{0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        Note note = sampleNote(fx, "m", c.title, 5, c.body);
        note.bodyStyles = std::vector<StyleMask>(std::size_t(c.body.size()), 0);
        note.bodyStyles[0] = 1;
        startOn({note, sampleNote(fx, "o", "Other", 1, "nothing here")}, "m");
        const std::vector<Json> before = storedPayloads(fx);
        ASSERT_EQ(markedPixelsInList(), 0);

        typeSearch(c.query);
        ASSERT_EQ(state().visibleNotes().size(), 1u);
        EXPECT_EQ(marks().titleMatches(), c.titleMarks);
        EXPECT_EQ(bodyMarks(), c.bodyMarks);
        EXPECT_GT(markedPixelsInList(), 20);
        QTest::keyClick(search(), Qt::Key_Return);
        EXPECT_EQ(bodyMarks(), c.bodyMarks);

        clearSearch();
        EXPECT_TRUE(marks().titleMatches().empty());
        EXPECT_TRUE(bodyMarks().empty());
        EXPECT_EQ(markedPixelsInList(), 0);
        EXPECT_EQ(storedPayloads(fx), before);
        EXPECT_EQ(state().selectedNote()->updatedAt, note.updatedAt);
        EXPECT_EQ(state().selectedNote()->bodyStyles, note.bodyStyles);
        EXPECT_FALSE(state().canUndoBodyEdit());
    }
}

// The trash lists its notes without the search, so the search marks nothing there.
TEST_F(SearchMarksTest, TheTrashIsNotMarked) {
    Note trashed = sampleNote(fx, "t", "Plan gone", 2, "plan");
    trashed.deletedAt = fx.clock.now();
    startOn({sampleNote(fx, "m", "Plan", 5, "plan"), trashed}, "m");
    typeSearch("plan");
    ASSERT_GT(markedPixelsInList(), 20);
    state().toggleTrash();
    QApplication::processEvents();
    ASSERT_GT(page().sidebar()->noteList()->model()->rowCount(), 0);
    EXPECT_EQ(markedPixelsInList(), 0);
    state().toggleTrash();
    QApplication::processEvents();
    EXPECT_GT(markedPixelsInList(), 20);
}

// F3 and Shift+F3 from the note: title, then body, round again, the focus going along, the match
// scrolled into view.
TEST_F(SearchMarksTest, F3AndShiftF3WalkThroughTheNotesMatchesAndWrap) {
    const QString text = "plan one" + QString(60, u'\n') + "a plan two";
    startOn({sampleNote(fx, "m", "Plan", 5, text)}, "m");
    typeSearch("plan");
    body()->setFocus(Qt::TabFocusReason);
    body()->moveCursor(QTextCursor::Start);
    const TextRange last{int(text.size()) - 8, int(text.size()) - 4};

    QTest::keyClick(focused(), Qt::Key_F3);
    EXPECT_EQ(focused(), body());
    EXPECT_EQ(bodySelection(), (TextRange{0, 4}));
    QTest::keyClick(focused(), Qt::Key_F3);
    EXPECT_EQ(bodySelection(), last);
    QScrollArea* scroll = page().editor()->scrollArea();
    const QRect seen =
        body()->cursorRect().translated(body()->viewport()->mapTo(scroll->viewport(), QPoint()));
    EXPECT_TRUE(scroll->viewport()->rect().contains(seen)) << seen.y();

    QTest::keyClick(focused(), Qt::Key_F3);
    EXPECT_EQ(focused(), title());
    EXPECT_EQ(titleSelection(), (TextRange{0, 4}));
    QTest::keyClick(focused(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(focused(), body());
    EXPECT_EQ(bodySelection(), last);
    QTest::keyClick(focused(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(bodySelection(), (TextRange{0, 4}));
    ASSERT_TRUE(marks().current());
    EXPECT_EQ(marks().current()->range, (TextRange{0, 4}));
    EXPECT_EQ(state().selectedNote()->body, text);
}

// Enter and Shift+Enter in the search field walk the same way and leave the focus in the field.
TEST_F(SearchMarksTest, EnterAndShiftEnterInTheSearchFieldWalkTheMatches) {
    startOn({sampleNote(fx, "m", "Plan", 5, "plan one, plan two")}, "m");
    typeSearch("plan");
    const std::vector<std::pair<Qt::KeyboardModifiers, SearchMarks::Match>> steps = {
        {Qt::NoModifier, {false, {0, 4}}},     {Qt::NoModifier, {true, {0, 4}}},
        {Qt::NoModifier, {true, {10, 14}}},    {Qt::NoModifier, {false, {0, 4}}},
        {Qt::ShiftModifier, {true, {10, 14}}}, {Qt::ShiftModifier, {true, {0, 4}}},
    };
    for (const auto& [modifiers, expected] : steps) {
        QTest::keyClick(search(), Qt::Key_Return, modifiers);
        EXPECT_EQ(focused(), search());
        ASSERT_TRUE(marks().current());
        EXPECT_EQ(*marks().current(), expected) << expected.range.start;
        if (expected.inBody) {
            EXPECT_EQ(bodySelection(), expected.range);
        }
    }
    EXPECT_EQ(search()->text(), "plan");
}

// A syllable being composed in the search field marks what it may still become, as the list
// filters by it.
TEST_F(SearchMarksTest, ASyllableComposedInTheSearchFieldMarksAsTheListFilters) {
    startOn({sampleNote(fx, "k", QString::fromUtf8("한국어 공부"), 5, QString::fromUtf8("하루 한 번")),
             sampleNote(fx, "o", "Other", 1)},
            "k");
    search()->setFocus(Qt::TabFocusReason);
    struct Step {
        const char* shown;
        Ranges titleMarks;
        Ranges bodyMarks;
    };
    // 하 may become 한 or 할; 한 with its ㄴ moved on is 하 before 나; 한ㄱ and 한구 are on their way to
    // 한국.
    const std::vector<Step> steps = {
        {"ㅎ", {{0, 1}}, {{0, 1}, {3, 4}}},
        {"하", {{0, 1}}, {{0, 1}, {3, 4}}},
        {"한", {{0, 1}}, {{3, 4}}},
        {"한>ㄱ", {{0, 2}}, {}},
        {"구", {{0, 2}}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        ime.type(search(), step.shown);
        QApplication::processEvents();
        EXPECT_EQ(state().visibleNotes().size(), 1u);
        EXPECT_EQ(marks().titleMatches(), step.titleMarks);
        EXPECT_EQ(bodyMarks(), step.bodyMarks);
        EXPECT_GT(markedPixelsInList(), 10);
    }
}

// F3 while a syllable is composed in the body or the title: the syllable goes in once, then the
// walk goes on.
TEST_F(SearchMarksTest, F3WhileComposingCommitsTheSyllableOnce) {
    startOn({sampleNote(fx, "m", "plan x plan", 5, "plan ")}, "m");
    typeSearch("plan");
    const QString typed = QString::fromUtf8("plan 한");

    body()->setFocus(Qt::TabFocusReason);
    body()->moveCursor(QTextCursor::End);
    ime.type(body(), "ㅎ|하|한");
    QTest::keyClick(body(), Qt::Key_F3);
    EXPECT_EQ(body()->toPlainText(), typed);
    EXPECT_EQ(focused(), title());
    EXPECT_EQ(titleSelection(), (TextRange{0, 4}));
    QApplication::processEvents();
    EXPECT_EQ(storedNote(fx, "m")->body, typed);
    EXPECT_EQ(bodyMarks(), (Ranges{{0, 4}}));

    // The next match is in the title too, so the focus stays where the syllable is composed.
    title()->setCursorPosition(6);
    ime.type(title(), "ㅎ|하|한");
    QTest::keyClick(title(), Qt::Key_F3);
    const QString titled = QString::fromUtf8("plan x한 plan");
    EXPECT_EQ(title()->text(), titled);
    EXPECT_EQ(focused(), title());
    EXPECT_EQ(titleSelection(), (TextRange{8, 12}));
    QApplication::processEvents();
    EXPECT_EQ(storedNote(fx, "m")->title, titled);
}

// A syllable being composed before a mark moves the mark along with the text it marks: "plan"
// ends the line, so its mark ends where the line's last letter does.
TEST_F(SearchMarksTest, AMarkStaysOnItsTextWhileASyllableIsComposedBeforeIt) {
    startOn({sampleNote(fx, "m", "Note", 5, "ab plan")}, "m");
    typeSearch("plan");
    const QColor fill = SearchMarkColors::of(app->theme().theme()).fill;
    // The rightmost column of the mark, and of the letters (dark ink in the light theme).
    const auto rightEdges = [&] {
        const QImage image = body()->viewport()->grab().toImage();
        std::pair<int, int> edges{-1, -1};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.rgb() == fill.rgb()) {
                    edges.first = std::max(edges.first, x);
                } else if (qGray(pixel.rgb()) < 110) {
                    edges.second = std::max(edges.second, x);
                }
            }
        }
        return edges;
    };
    const auto [markBefore, inkBefore] = rightEdges();
    ASSERT_GE(markBefore, inkBefore - 1);
    body()->setFocus(Qt::TabFocusReason);
    body()->moveCursor(QTextCursor::Start);
    ime.type(body(), "ㅎ|하|한");
    const auto [mark, ink] = rightEdges();
    EXPECT_GT(ink, inkBefore);
    EXPECT_GE(mark, ink - 1);
    EXPECT_EQ(bodyMarks(), (Ranges{{3, 7}}));
}

// The marks take the theme's colours. They are opaque, so a mark reads the same on every note
// colour: its text, and the theme's text that the title draws over it, stand out from its fill.
TEST_F(SearchMarksTest, MarksFollowTheThemeAndStayReadable) {
    startOn({sampleNote(fx, "m", "Plan", 5, "plan")}, "m");
    typeSearch("plan");
    for (const bool dark : {false, true}) {
        appearance_->setDark(dark);
        QApplication::processEvents();
        const Theme theme = Theme::forBrightness(dark);
        const SearchMarkColors colors = SearchMarkColors::of(theme);
        EXPECT_EQ(colors.fill.alpha(), 255);
        EXPECT_GE(contrast(colors.fill, colors.text), 4.5);
        EXPECT_GE(contrast(colors.fill, theme.text), 4.5);
        EXPECT_GE(contrast(colors.currentFill, colors.currentText), 4.5);
        const QList<QTextEdit::ExtraSelection> shown = body()->extraSelections();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front().format.background().color(), colors.fill);
        EXPECT_EQ(shown.front().format.foreground().color(), colors.text);
        EXPECT_GT(markedPixelsInList(), 20);
    }
}

} // namespace
} // namespace notara::test
