/*
 * Drives a note's undo history through a scripted editor and checks what each undo and redo shows.
 * Typist changes the controller first, then records the resulting document with a source and a
 * time, and keeps the state in a list. Its step() takes a state from the history and puts it back
 * into the controller, and expectFullRoundTrip() compares the bodies shown with that list. Two
 * later tests use BodyHistories directly, to check the limits shared between notes and when a
 * history is kept.
 */
#include "rich_text/body_history.h"
#include "rich_text/rich_note_editing_controller.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace notara {

// GoogleTest finds this through the namespace of its argument, so it has to stand in notara
// itself, not in the unnamed namespace below. A failed comparison then shows the text and one
// hexadecimal digit per mask.
void PrintTo(const StyledBody& body, std::ostream* out) {
    *out << '"' << body.text.toStdString() << "\" ";
    for (StyleMask mask : body.styles) {
        *out << "0123456789abcdef"[mask & 15];
    }
}

namespace {

// The test clock counts microseconds, so pause() multiplies its milliseconds by this.
constexpr std::int64_t kMs = 1000;

// Plays the body field and the workspace: every action hands the controller the value the field
// reports after it and records the change, as the editor does, at a clock the test moves.
class Typist {
public:
    explicit Typist(StyledBody body = {}, std::size_t maxSteps = BodyHistory::kDefaultMaxSteps) {
        controller.loadDocument(body);
        controller.setSelection(TextSelection::collapsed(int(body.text.size())));
        // Built from the controller's document after loading, so that the history and the
        // controller start from the same body.
        history.emplace(controller.document(), maxSteps);
        states.push_back(state());
    }

    BodyEditState state() const { return {controller.document(), controller.selection()}; }

    void place(int cursor) { controller.setSelection(TextSelection::collapsed(cursor)); }
    void select(int base, int extent) { controller.setSelection(TextSelection{base, extent}); }
    void pause(std::int64_t ms) { now += ms * kMs; }

    // Replaces the selection with `text` as one change.
    void replace(const QString& text, BodyEditSource source) {
        // start() and end() are in text order whichever way the selection was made. With a
        // collapsed selection this is a plain insertion.
        const TextSelection selection = controller.selection();
        QString body = controller.text();
        body.replace(selection.start(), selection.end() - selection.start(), text);
        change(body, TextSelection::collapsed(selection.start() + int(text.size())), source);
    }
    // Types key by key, 100 ms apart.
    void type(const QString& keys) {
        for (QChar key : keys) {
            replace(QString(key), BodyEditSource::typing);
            // The clock moves on after the key, so a pause() that follows type() adds to these 100
            // ms.
            pause(100);
        }
    }
    // A committed input-method composition arrives as one change, whatever it took to compose.
    void commit(const QString& composed) {
        replace(composed, BodyEditSource::typing);
        pause(300);
    }
    void paste(const QString& text) { replace(text, BodyEditSource::paste); }
    void cut() { replace(QString(), BodyEditSource::cut); }
    void backspace(int times) {
        for (int i = 0; i < times; ++i) {
            const int cursor = controller.selection().extent;
            // Needs a code unit before the cursor: at 0 the selection would begin at -1. The
            // extent stays where the cursor was.
            select(cursor - 1, cursor);
            replace(QString(), BodyEditSource::typing);
            pause(100);
        }
    }
    void forwardDelete(int times) {
        for (int i = 0; i < times; ++i) {
            const int cursor = controller.selection().extent;
            // The mirror image of backspace(): the base lies one unit after the cursor, so there
            // must be a unit there, and the extent again stays on the cursor.
            select(cursor + 1, cursor);
            replace(QString(), BodyEditSource::typing);
            pause(100);
        }
    }
    void toggle(NoteStyle style) {
        controller.toggle(style);
        // A toggle leaves the selection where it is, so the same one serves as before and after.
        // If it is collapsed, the document passed on is unchanged.
        noteRecorded(history->record(controller.document(), controller.selection(), controller.selection(),
                                     BodyEditSource::styleToggle, now));
    }

    // Undoes (or redoes) one step and shows its result, as the workspace does.
    bool step(bool undo) {
        const std::optional<BodyEditState> result = undo ? history->undo() : history->redo();
        if (result) {
            controller.restore(result->body, result->selection);
        }
        // False once nothing is left, which ends the loops that call this. States shown here are
        // not added to the list of states.
        return result.has_value();
    }
    // The texts shown after undoing every step, in order.
    std::vector<QString> undoAll() {
        std::vector<QString> texts;
        while (step(true)) {
            texts.push_back(controller.text());
        }
        return texts;
    }

    RichNoteEditingController controller;
    std::optional<BodyHistory> history;
    std::int64_t now = 1'700'000'000'000'000;
    // Every state the body went through, starting with the loaded one.
    std::vector<BodyEditState> states;
    // The selection right after the latest recorded change (later cursor moves are no steps).
    TextSelection lastStepSelection;

private:
    void change(const QString& text, TextSelection selection, BodyEditSource source) {
        controller.setValue({text, selection, {}});
        noteRecorded(history->record(controller.document(), controller.selectionBeforeEdit(),
                                     controller.selection(), source, now));
    }
    void noteRecorded(bool recorded) {
        // A change that made no step still adds its state, which may repeat the previous body; the
        // search in expectFullRoundTrip() passes over such repeats.
        states.push_back(state());
        if (recorded) {
            lastStepSelection = controller.selection();
        }
    }
};

StyledBody styled(const QString& text, const std::string& digits) {
    std::vector<StyleMask> masks;
    for (char digit : digits) {
        masks.push_back(StyleMask(QString(QChar(digit)).toInt(nullptr, 16)));
    }
    return StyledBody(text, masks);
}

// Undoing every step walks back through states the body really had, in order, to the loaded one;
// redoing every step walks forward again to the last one. Text, masks and selection all match.
void expectFullRoundTrip(Typist& typist) {
    const StyledBody last = typist.controller.document();
    const TextSelection lastSelection = typist.lastStepSelection;
    std::size_t seen = typist.states.size() - 1;
    while (typist.step(true)) {
        const BodyEditState shown = typist.state();
        bool found = false;
        // One step may cover several states, so the search goes back until a body matches. Typing
        // "ab" keeps "", "a" and "ab"; the undo shows "", so seen goes from 2 past 1 to 0. It does
        // not turn back, so bodies shown in the wrong order fail.
        while (seen > 0 && !found) {
            --seen;
            found = typist.states[seen].body == shown.body;
        }
        ASSERT_TRUE(found) << "an undo showed a body that never existed: " << shown.body.text.toStdString();
    }
    EXPECT_EQ(typist.controller.document(), typist.states.front().body);
    while (typist.step(false)) {
    }
    EXPECT_EQ(typist.controller.document(), last);
    EXPECT_EQ(typist.history->current(), last);
    // Stays invalid if no step was recorded, and then there is no selection to compare.
    if (lastSelection.isValid()) {
        EXPECT_EQ(typist.controller.selection(), lastSelection);
    }
}

TEST(BodyHistoryTest, GroupsTypingTheWayItIsTakenBack) {
    struct Case {
        const char* name;
        StyledBody start;
        std::function<void(Typist&)> actions;
        // The body's text after each undo, until none is left.
        std::vector<QString> undone;
    };
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    const std::vector<Case> cases{
        {"words", {}, [](Typist& t) { t.type("hello world."); }, {"hello ", ""}},
        {"a pause of more than two seconds",
         {},
         [](Typist& t) {
             t.type("ab");
             // With the 100 ms that type() adds, "c" comes 2100 ms after "b" and starts a new
             // step.
             t.pause(2'000);
             t.type("cd");
         },
         {"ab", ""}},
        {"a shorter pause",
         {},
         [](Typist& t) {
             t.type("ab");
             // Here the gap is 1900 ms, so all four keys stay in one step.
             t.pause(1'800);
             t.type("cd");
         },
         {""}},
        {"backspaces", StyledBody("abcdef"), [](Typist& t) { t.backspace(3); }, {"abcdef"}},
        {"forward deletes",
         StyledBody("abcdef"),
         [](Typist& t) {
             t.place(1);
             t.forwardDelete(3);
         },
         {"abcdef"}},
        {"typing after deleting",
         StyledBody("abc"),
         [](Typist& t) {
             t.backspace(1);
             // Deleting and inserting do not share a step, even without a long pause between them.
             t.type("x");
         },
         {"ab", "abc"}},
        {"typing over a selection",
         StyledBody("abcd"),
         [](Typist& t) {
             t.select(1, 3);
             t.type("xy");
         },
         {"abcd"}},
        {"paste and cut",
         {},
         [](Typist& t) {
             // Four steps come out: "ab", the paste, "cd" and the cut. Typing after a paste does
             // not continue the typing before it.
             t.type("ab");
             t.paste("XY");
             t.type("cd");
             t.select(1, 2);
             t.cut();
         },
         {"abXYcd", "abXY", "ab", ""}},
        {"a cursor moved away",
         {},
         [](Typist& t) {
             t.type("ab");
             t.place(0);
             t.type("x");
         },
         {"ab", ""}},
        {"a collapsed style toggle",
         {},
         [](Typist& t) {
             t.type("ab");
             // This makes no step of its own, yet the typing after it no longer joins "ab".
             t.toggle(NoteStyle::large);
             t.type("cd");
         },
         {"ab", ""}},
        {"a style toggle on a selection",
         StyledBody("abc"),
         [](Typist& t) {
             t.select(0, 2);
             t.toggle(NoteStyle::italic);
             // Both steps change masks only, so undoing shows the text "abc" twice.
             t.toggle(NoteStyle::underline);
         },
         {"abc", "abc"}},
        {"compositions",
         {},
         [&](Typist& t) {
             for (const char* syllable : {"한", "국", "어", " ", "문", "서"}) {
                 // The fourth commit is a space and closes the first step, as the space after
                 // "hello" does; the 300 ms between commits do not.
                 t.commit(u8(syllable));
             }
         },
         {u8("한국어 "), ""}},
        {"typing after an undo",
         {},
         [](Typist& t) {
             t.type("ab");
             // The undo takes "ab" away and "cd" becomes the only step, so a single undo empties
             // the body.
             t.step(true);
             t.type("cd");
         },
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typist typist(c.start);
        c.actions(typist);
        EXPECT_EQ(typist.undoAll(), c.undone);
        EXPECT_EQ(typist.controller.document(), typist.states.front().body);
    }
}

TEST(BodyHistoryTest, UndoRestoresTextMasksAndSelectionExactlyAndRedoTheFinalState) {
    // "Plan tea": "Plan" italic, "tea" highlighted.
    Typist typist(styled("Plan tea", "11110444"));
    typist.place(4);
    // The new text takes the italic mask of the "n" before it, so after the toggle below "green"
    // holds 3, italic and underline.
    typist.type(" green");
    typist.select(5, 10);
    typist.toggle(NoteStyle::underline);
    typist.place(int(typist.controller.text().size()));
    typist.pause(5'000);
    for (const char* syllable : {"와", " ", "케", "이", "크"}) {
        typist.commit(QString::fromUtf8(syllable));
    }
    typist.select(0, 4);
    typist.paste("Menu");
    // The cut takes "n t", whose masks are 3, 0 and 4, so undoing it has to bring back three
    // different masks.
    typist.select(9, 12);
    typist.cut();
    typist.backspace(2);
    typist.place(0);
    typist.forwardDelete(1);
    typist.toggle(NoteStyle::large);
    typist.type("Z");
    ASSERT_NE(typist.controller.document(), typist.states.front().body);

    // The style toggle on "green" comes back with its selection.
    Typist toggled(styled("Plan tea", "11110444"));
    toggled.select(5, 8);
    toggled.toggle(NoteStyle::italic);
    ASSERT_TRUE(toggled.step(true));
    EXPECT_EQ(toggled.controller.document(), styled("Plan tea", "11110444"));
    EXPECT_EQ(toggled.controller.selection(), (TextSelection{5, 8}));
    ASSERT_TRUE(toggled.step(false));
    EXPECT_EQ(toggled.controller.document(), styled("Plan tea", "11110555"));
    EXPECT_EQ(toggled.controller.selection(), (TextSelection{5, 8}));

    expectFullRoundTrip(typist);
}

// Random sequences of every kind of edit: undoing all of them gives back the loaded body exactly,
// passing only through states the body had; redoing all gives the final body.
TEST(BodyHistoryTest, RandomEditsRoundTripExactly) {
    std::mt19937 random(20261215);
    // Every character here is one UTF-16 unit, so removing a single unit cannot split one.
    const QString alphabet = QString::fromUtf8("ab 한국.\n");
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Typist typist(styled("seed text", "012340121"));
        for (int action = 0; action < 30; ++action) {
            const int length = int(typist.controller.text().size());
            const auto at = [&](int bound) { return int(random() % unsigned(bound + 1)); };
            switch (random() % 8) {
            case 0:
                typist.place(at(length));
                break;
            case 1:
                typist.select(at(length), at(length));
                break;
            case 2:
                typist.type(QString(alphabet[int(random() % unsigned(alphabet.size()))]));
                break;
            case 3:
                typist.paste(QStringLiteral("pq"));
                break;
            case 4:
                typist.cut();
                break;
            case 5:
                // backspace() removes the unit before the extent, so there must be one.
                if (typist.controller.selection().extent > 0) {
                    typist.backspace(1);
                }
                break;
            case 6:
                typist.toggle(NoteStyle(random() % 4));
                break;
            default:
                // Draws 0 to 3999 ms, which falls on both sides of the two-second limit for
                // joining typing.
                typist.pause(int(random() % 4000));
                break;
            }
        }
        expectFullRoundTrip(typist);
    }
}

TEST(BodyHistoryTest, KeepsAtMostTheNewestStepsOfANote) {
    Typist typist({}, 3);
    for (const char* word : {"one ", "two ", "three ", "four ", "five "}) {
        typist.type(word);
    }
    // Each word ends with a space and makes one step, five in all. The two oldest are dropped, so
    // undoing stops at "one two " and does not get back to the empty body.
    EXPECT_EQ(typist.history->undoSteps(), 3u);
    EXPECT_EQ(typist.undoAll(), (std::vector<QString>{"one two three four ", "one two three ", "one two "}));
    EXPECT_EQ(typist.history->redoSteps(), 3u);
}

TEST(BodyHistoryTest, NotesShareAByteBudgetAndTheLeastRecentlyUsedGivesWayFirst) {
    BodyHistories histories({.maxNotes = 3, .maxStepsPerNote = 100, .maxBytes = 4000});
    const auto edit = [&](const QString& id, const QString& appended, std::int64_t at) {
        // find() gives null for a note without a history, so attach() has to come first.
        BodyHistory& history = *histories.find(id);
        const StyledBody after(history.current().text + appended);
        history.record(after, {}, {}, BodyEditSource::paste, at);
        histories.touch(id);
    };
    const QString big(300, u'x');
    histories.attach("a", StyledBody("a"));
    edit("a", big, 1);
    edit("a", big, 2);
    histories.attach("b", StyledBody("b"));
    edit("b", big, 3);
    // Three steps of this size fit into 4000 bytes and a fourth does not, so the counts for "a"
    // and "b" go from 2 and 1 to 1 and 2, then to 0 and 3.
    EXPECT_EQ(histories.find("a")->undoSteps(), 2u);
    // Over the budget: "a", used least recently, gives up its oldest steps; "b" keeps all of its own.
    edit("b", big, 4);
    EXPECT_EQ(histories.find("a")->undoSteps(), 1u);
    EXPECT_EQ(histories.find("b")->undoSteps(), 2u);
    edit("b", big, 5);
    EXPECT_EQ(histories.find("a")->undoSteps(), 0u);
    EXPECT_EQ(histories.find("b")->undoSteps(), 3u);
    EXPECT_LE(histories.stepBytes(), 4000u);

    // A change bigger than the whole budget cannot be kept, nor what lies before it.
    edit("b", QString(5000, u'y'), 6);
    // Older steps start from a body that can only be reached by undoing this change, so they are
    // of no use once it is dropped.
    EXPECT_FALSE(histories.find("b")->canUndo());
    EXPECT_LE(histories.stepBytes(), 4000u);

    // Only the most recently used notes keep a history at all.
    histories.attach("c", StyledBody("c"));
    // The fourth note exceeds the limit of 3, and "a", edited longest ago, has to go. Until now it
    // kept its entry even with no steps left.
    histories.attach("d", StyledBody("d"));
    EXPECT_EQ(histories.size(), 3u);
    EXPECT_EQ(histories.find("a"), nullptr);
}

TEST(BodyHistoryTest, AttachKeepsAHistoryOnlyWhileItDescribesTheBody) {
    BodyHistories histories;
    BodyHistory& history = histories.attach("a", StyledBody("ab"));
    history.record(StyledBody("abc"), TextSelection::collapsed(2), TextSelection::collapsed(3),
                   BodyEditSource::typing, 0);
    EXPECT_TRUE(histories.attach("a", StyledBody("abc")).canUndo());
    // The same text with other styles is another body.
    EXPECT_FALSE(histories.attach("a", styled("abc", "100")).canUndo());
}

TEST(BodyHistoryTest, RecordingNothingChangedMakesNoStep) {
    Typist typist(StyledBody("abc"));
    typist.place(1);
    typist.toggle(NoteStyle::italic); // collapsed: only the typing style changes
    // A cursor move and a pending style leave text and masks alone, so there is nothing to undo.
    EXPECT_FALSE(typist.history->canUndo());
}

} // namespace
} // namespace notara
