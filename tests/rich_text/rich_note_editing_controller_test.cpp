#include "rich_text/rich_note_editing_controller.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>
#include <vector>

namespace notara {
namespace {

// Masks as one hexadecimal digit per code unit, e.g. "0120", for readable comparisons.
std::string digits(const std::vector<StyleMask>& masks) {
    std::string text;
    for (StyleMask mask : masks) {
        text += "0123456789abcdef"[mask & 15];
    }
    return text;
}

std::vector<StyleMask> fromDigits(const std::string& text) {
    std::vector<StyleMask> masks;
    for (char digit : text) {
        masks.push_back(StyleMask(QString(QChar(digit)).toInt(nullptr, 16)));
    }
    return masks;
}

// Plays the text field: every action hands the controller the value a field reports after it.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() {
        QObject::connect(&controller, &RichNoteEditingController::changed, [this] {
            ++notifications;
            if (controller.styles().size() != std::size_t(controller.text().size())) {
                ++misalignedNotifications;
            }
        });
    }

    void TearDown() override { EXPECT_EQ(misalignedNotifications, 0); }

    void load(const QString& text, const std::string& masks) {
        controller.loadDocument(StyledBody(text, fromDigits(masks)));
    }

    void place(int cursor) { controller.setSelection(TextSelection::collapsed(cursor)); }
    void select(int base, int extent) { controller.setSelection(TextSelection{base, extent}); }

    // Replaces the selection (or inserts at the cursor), as typing and pasting do.
    void type(const QString& typed) {
        const TextSelection selection = controller.selection();
        QString text = controller.text();
        text.replace(selection.start(), selection.end() - selection.start(), typed);
        const int cursor = selection.start() + int(typed.size());
        controller.setValue({text, TextSelection::collapsed(cursor), {}});
    }

    void backspace() { removeOne(-1); }
    void deleteForward() { removeOne(0); }

    // An input-method update: the new composed text replaces the previous one, or the selection
    // when the composition starts.
    void compose(const QString& composed) {
        const TextEditingValue value = controller.value();
        const bool composing = value.composing.isValid();
        const int start = composing ? value.composing.start : value.selection.start();
        const int end = composing ? value.composing.end : value.selection.end();
        QString text = value.text;
        text.replace(start, end - start, composed);
        const int composedEnd = start + int(composed.size());
        controller.setValue({text, TextSelection::collapsed(composedEnd), TextRange{start, composedEnd}});
    }

    void commitComposition() {
        TextEditingValue value = controller.value();
        value.composing = TextRange{};
        controller.setValue(value);
    }

    void expectBody(const QString& text, const std::string& masks) {
        EXPECT_EQ(controller.text(), text);
        EXPECT_EQ(digits(controller.styles()), masks);
    }

    RichNoteEditingController controller;
    int notifications = 0;
    int misalignedNotifications = 0;

private:
    // Removes the selection, or one code unit before or after the cursor.
    void removeOne(int offset) {
        const TextSelection selection = controller.selection();
        const int at = selection.isCollapsed() ? selection.extent + offset : selection.start();
        const int count = selection.isCollapsed() ? 1 : selection.end() - selection.start();
        QString text = controller.text();
        text.remove(at, count);
        controller.setValue({text, TextSelection::collapsed(at), {}});
    }
};

TEST_F(ControllerTest, TypedTextTakesTheMaskBeforeTheCursor) {
    load("abc", "000");
    place(1);
    type("x");
    expectBody("axbc", "0000");

    load("abc", "100");
    place(1);
    type("x");
    expectBody("axbc", "1100");
    type("yz");
    expectBody("axyzbc", "111100");
}

TEST_F(ControllerTest, TextRepeatingItsNeighboursGoesWhereTheCursorIs) {
    load("aa", "12");
    place(1);
    type("a");
    expectBody("aaa", "112");

    load("abab", "1248");
    place(2);
    type("ab");
    expectBody("ababab", "122248");
}

TEST_F(ControllerTest, TypingAtTheStartFollowsTheFirstUnit) {
    load("ab", "40");
    place(0);
    type("x");
    expectBody("xab", "440");

    // A typing style chosen at the very start starts from plain text instead.
    load("ab", "40");
    place(0);
    controller.toggle(NoteStyle::italic);
    EXPECT_EQ(controller.pendingStyle(), StyleMask(1));
    type("y");
    expectBody("yab", "140");

    load("", "");
    place(0);
    type("z");
    expectBody("z", "0");
}

TEST_F(ControllerTest, TypingOverASelectionReplacesItWhole) {
    for (const TextSelection selection : {TextSelection{1, 3}, TextSelection{3, 1}}) {
        load("abcd", "0200");
        select(selection.base, selection.extent);
        type("x");
        expectBody("axd", "020");
    }

    // The replacement repeats the selected text, yet all of it takes the first selected mask.
    load("abcd", "0240");
    select(1, 3);
    type("bcc");
    expectBody("abccd", "02220");
}

TEST_F(ControllerTest, DeletingRemovesExactlyTheDeletedElement) {
    load("abcd", "1248");
    place(2);
    backspace();
    expectBody("acd", "148");
    deleteForward();
    expectBody("ad", "18");

    load("aaa", "124");
    place(2);
    backspace();
    expectBody("aa", "14");

    load("aaa", "124");
    place(1);
    deleteForward();
    expectBody("aa", "14");

    load("abcd", "1248");
    select(1, 3);
    backspace();
    expectBody("ad", "18");
}

TEST_F(ControllerTest, TypingStyleLastsUntilTheCursorMoves) {
    load("ab", "00");
    place(2);
    controller.toggle(NoteStyle::large);
    type("x");
    type("y");
    expectBody("abxy", "0088");
    backspace();
    type("z");
    expectBody("abxz", "0088");
    EXPECT_EQ(controller.pendingStyle(), StyleMask(8));

    place(1);
    EXPECT_EQ(controller.pendingStyle(), std::nullopt);
    type("w");
    expectBody("awbxz", "00088");

    // A second collapsed toggle builds on the pending style, not on the text.
    place(5);
    controller.toggle(NoteStyle::italic);
    controller.toggle(NoteStyle::large);
    EXPECT_EQ(controller.pendingStyle(), StyleMask(1));
}

TEST_F(ControllerTest, RangeToggleSetsOrClearsOneBitOnTheSelection) {
    load("abc", "595");
    select(3, 0);
    controller.toggle(NoteStyle::italic);
    expectBody("abc", "484");

    select(0, 2);
    controller.toggle(NoteStyle::large);
    expectBody("abc", "c84");
    controller.toggle(NoteStyle::large);
    expectBody("abc", "404");

    // Without a previous selection the typing style goes to the end and survives selecting;
    // a range toggle then drops it.
    load("abc", "000");
    controller.toggle(NoteStyle::highlight);
    select(0, 1);
    EXPECT_EQ(controller.pendingStyle(), StyleMask(4));
    const int before = notifications;
    controller.toggle(NoteStyle::underline);
    expectBody("abc", "200");
    EXPECT_EQ(controller.pendingStyle(), std::nullopt);
    EXPECT_EQ(notifications, before + 1);
}

TEST_F(ControllerTest, CompositionRestylesTheWholeComposedStretch) {
    load("ab", "20");
    place(1);
    compose("ㄱ");
    expectBody("aㄱb", "220");
    compose("가");
    compose("가ㄴ");
    expectBody("a가ㄴb", "2220");
    const std::vector<StyledRun> composed{{0, 1, 2, false}, {1, 2, 2, true}, {3, 1, 0, false}};
    EXPECT_EQ(controller.runs(true), composed);
    EXPECT_EQ(controller.runs(false), (std::vector<StyledRun>{{0, 3, 2, false}, {3, 1, 0, false}}));
    commitComposition();
    expectBody("a가ㄴb", "2220");
    EXPECT_EQ(controller.runs(true), controller.runs(false));

    // Text marked for reconversion is replaced as one stretch even where the update repeats it.
    load("xab", "040");
    controller.setValue({"xab", TextSelection::collapsed(3), TextRange{1, 3}});
    compose("aby");
    expectBody("xaby", "0444");
    // The same with the cursor at the start of the composed text, which some input methods do.
    load("xab", "042");
    controller.setValue({"xab", TextSelection::collapsed(1), TextRange{1, 3}});
    controller.setValue({"xb", TextSelection::collapsed(1), TextRange{1, 2}});
    expectBody("xb", "04");

    // A commit that changes the composed text replaces all of it.
    load("q", "1");
    place(1);
    compose("ㅎ");
    controller.setValue({"q하", TextSelection::collapsed(2), {}});
    expectBody("q하", "11");
}

TEST_F(ControllerTest, CompositionOverASelectionAndWithATypingStyle) {
    load("abcd", "0120");
    select(1, 3);
    compose("ㄱ");
    expectBody("aㄱd", "010");
    compose("각");
    commitComposition();
    expectBody("a각d", "010");

    load("ab", "00");
    place(2);
    controller.toggle(NoteStyle::highlight);
    compose("ㅎ");
    compose("한");
    compose("한ㄱ");
    commitComposition();
    expectBody("ab한ㄱ", "0044");
    EXPECT_EQ(controller.pendingStyle(), StyleMask(4));
}

TEST_F(ControllerTest, LoadingIsNotAnEditAndReadsBackUnchanged) {
    load("abc", "000");
    place(1);
    controller.toggle(NoteStyle::italic);
    const StyledBody body("x😀y", {1, 8, 8, 4});
    const int before = notifications;
    controller.loadDocument(body);
    EXPECT_EQ(controller.document(), body);
    EXPECT_EQ(controller.pendingStyle(), std::nullopt);
    EXPECT_EQ(controller.selection(), TextSelection{});
    EXPECT_EQ(controller.composing(), TextRange{});
    EXPECT_EQ(notifications, before + 1);

    // Same text, other styles: still announced, so the field redraws.
    controller.loadDocument(StyledBody("x😀y", {0, 0, 0, 0}));
    EXPECT_EQ(notifications, before + 2);

    // The document is a copy.
    const StyledBody copy = controller.document();
    place(4);
    type("z");
    EXPECT_EQ(copy.text, "x😀y");
    EXPECT_EQ(copy.styles.size(), 4u);

    // Masks that do not fit the text are repaired rather than trusted.
    controller.loadDocument(StyledBody("abc", {4}));
    expectBody("abc", "400");
    controller.loadDocument(StyledBody("a", {4, 4, 4}));
    expectBody("a", "4");
}

TEST_F(ControllerTest, SettingAnEqualValueIsNoChange) {
    load("abc", "111");
    place(1);
    const int before = notifications;
    place(1);
    controller.setValue(controller.value());
    EXPECT_EQ(notifications, before);
}

TEST_F(ControllerTest, RunsIgnoreACompositionThatDoesNotFitTheText) {
    load("abcd", "0011");
    controller.setValue({"abcd", TextSelection::collapsed(4), TextRange{3, 9}});
    EXPECT_EQ(controller.runs(true), controller.runs(false));
    controller.setValue({"abcd", TextSelection::collapsed(4), TextRange{1, 3}});
    const std::vector<StyledRun> expected{
        {0, 1, 0, false}, {1, 1, 0, true}, {2, 1, 1, true}, {3, 1, 1, false}};
    EXPECT_EQ(controller.runs(true), expected);
}

// Values as odd as a faulty field could report (selections and composing ranges beyond the text,
// reversed or half invalid) never break the alignment of masks and text.
TEST_F(ControllerTest, ArbitraryValueSequencesKeepMasksAligned) {
    std::mt19937 random(7);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    load("seed text", "012345678");
    for (int step = 0; step < 20000; ++step) {
        TextEditingValue value = controller.value();
        const int length = int(value.text.size());
        switch (pick(0, 4)) {
        case 0: {
            const int at = pick(0, length);
            value.text.replace(at, pick(0, length - at), QString(pick(0, 3), QChar(u"ab😀"[pick(0, 3)])));
            break;
        }
        case 1:
            value.selection = TextSelection{pick(-2, length + 3), pick(-2, length + 3)};
            break;
        case 2:
            value.composing = TextRange{pick(-2, length + 3), pick(-2, length + 3)};
            break;
        case 3:
            controller.toggle(NoteStyle(pick(0, 3)));
            continue;
        default:
            if (pick(0, 50) == 0) {
                load(value.text.left(5), "12345");
                continue;
            }
            value.text = value.text.left(pick(0, length));
        }
        controller.setValue(value);
        ASSERT_EQ(controller.styles().size(), std::size_t(controller.text().size()));
        for (const StyledRun& run : controller.runs(true)) {
            ASSERT_LE(run.start + run.length, controller.text().size());
        }
    }
}

} // namespace
} // namespace notara
