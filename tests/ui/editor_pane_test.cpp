/*
 * Drives the note editor pane with simulated keys, mouse clicks and input method events, then
 * compares three views of the same note: what the widgets show, what the page state holds and what
 * the store has saved. Each test first calls start(), which loads sample notes and opens the pane;
 * the helpers that look up widgets and stored notes depend on that. Body styles are bit masks, one
 * per UTF-16 unit of text, drawn as layout formats instead of being written into the text
 * document. Undo history for the body likewise lives in the state, per note, so the tests check
 * that the document's own undo stack stays empty. Pauses are made by advancing the fixture's
 * clock, and animations are moved straight to their end, so outcomes don't wait on real time.
 */
#include "ui/editor/body_edit.h"
#include "ui/editor/checklist_view.h"
#include "ui/editor/color_swatches.h"
#include "ui/editor/editor_buttons.h"
#include "ui/editor/editor_pane.h"
#include "ui/theme/appearance.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace notara {

// GoogleTest finds this by argument-dependent lookup, so it must sit in the namespace of
// StyledBody. A failed comparison then prints the text and one hex digit per unit: "hello world"
// with an italic "world" ends in 00000011111.
void PrintTo(const StyledBody& body, std::ostream* out) {
    *out << '"' << body.text.toStdString() << "\" ";
    // Masking with 15 keeps the index inside the sixteen digits, whatever higher bits a mask might
    // carry.
    for (StyleMask mask : body.styles) {
        *out << "0123456789abcdef"[mask & 15];
    }
}

} // namespace notara

namespace notara::test {
namespace {

// One style range as stored under "bodyStyles".
struct Range {
    // Offset of the first styled unit, counted in UTF-16 units from the start of the whole body,
    // line breaks included.
    int start;
    // Exclusive, so "world" in "hello world" is 6 to 11 and its length is end minus start.
    int end;
    // Sum of the style bits: 1 italic, 2 underline, 4 highlight, 8 large. Italic and large
    // together are 9.
    int mask;
    // Lets EXPECT_EQ compare whole vectors of ranges, so an extra or missing range fails as surely
    // as a wrong one.
    bool operator==(const Range&) const = default;
};

// Prints in half-open notation, for example [6,11)=1, to make the exclusive end visible in failure
// output.
void PrintTo(const Range& range, std::ostream* out) {
    *out << '[' << range.start << ',' << range.end << ")=" << range.mask;
}

// Adds body-specific shortcuts to the shared pane fixture. The helpers look widgets and notes up
// on each call instead of caching them, so they follow a change of selection.
class EditorPaneTest : public PaneTest<EditorPane> {
protected:
    // Must run before any other helper, since it creates the pane they search. Activating the
    // window matters because Qt gives keyboard focus only within the active window, and several
    // tests check focus. The clock then moves on a minute, so edits happen later than the load.
    void start(const std::vector<Note>& notes) {
        startPane(notes, {900, 1000});
        QApplication::setActiveWindow(pane.get());
        fx.clock.advanceSeconds(60);
    }

    // Needs a selected note; a test that clears the selection must not call this, or the stored
    // helpers built on it, until another note is selected.
    QString selectedId() const { return state->selectedNoteId().value(); }
    Note stored() const { return storedNote(fx, selectedId()).value(); }
    // Copies the body's style runs into Range, which can be compared and printed here. Unstyled
    // stretches yield no entry, so a plain body gives an empty vector.
    std::vector<Range> storedRanges() const {
        std::vector<Range> ranges;
        for (const StyleRange& range : stored().styledBody().ranges()) {
            ranges.push_back({range.start, range.end, range.mask});
        }
        return ranges;
    }
    BodyEdit* body() const { return child<BodyEdit>("note-body"); }
    QLineEdit* title() const { return child<QLineEdit>("note-title"); }
    StyledBody storedBody() const { return stored().styledBody(); }
    // Sends the key to the body itself, whichever widget has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(body(), key, modifiers);
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    // Composes a syllable jamo by jamo (the last step stays uncommitted unless `commit`).
    void compose(const QStringList& steps, bool commit = true) {
        // With a commit, the last step is the text to commit and is not pre-edited: four steps
        // give three pre-edits and one commit. Without one, every step is a pre-edit. The list
        // must not be empty when committing.
        const qsizetype shown = commit ? steps.size() - 1 : steps.size();
        for (qsizetype i = 0; i < shown; ++i) {
            // The cursor attribute puts a visible cursor behind the composed text, as an input
            // method does while a syllable grows.
            QInputMethodEvent preedit(steps[i],
                                      {{QInputMethodEvent::Cursor, int(steps[i].size()), 1, QVariant()}});
            QApplication::sendEvent(body(), &preedit);
        }
        if (commit) {
            // This event has an empty pre-edit string and a commit string, so it removes the
            // composed text and inserts the final one in a single step.
            QInputMethodEvent done;
            done.setCommitString(steps.back());
            QApplication::sendEvent(body(), &done);
        }
    }
    // Qt keeps uncommitted text in the layout of the cursor's block, not in the document, so
    // toPlainText() cannot show it.
    QString preedit() const { return body()->textCursor().block().layout()->preeditAreaText(); }
    // The first offset becomes the anchor and the second the moving end, so the order sets the
    // direction. Equal offsets just place the cursor.
    void selectBody(int from, int to) {
        QTextCursor cursor = body()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        body()->setTextCursor(cursor);
    }
};

// The masks must match the body unit for unit, with a line break counting as one: "ab\ncd" needs
// five.
Note styledNote(const WorkspaceFixture& fx, const QString& id, const QString& title, std::int64_t minutes,
                const QString& body, std::vector<StyleMask> styles) {
    Note note = sampleNote(fx, id, title, minutes, body);
    note.bodyStyles = std::move(styles);
    return note;
}

// Compares the complete stored payloads around a change of selection, so even a rewritten
// timestamp would count as an unwanted save. Typing is then checked against the same list of
// widget pointers.
TEST_F(EditorPaneTest, SelectingLoadsWithoutSavingAndTypingSavesInPlace) {
    start({sampleNote(fx, "alpha", "Alpha", 2, "hello"), sampleNote(fx, "beta", "Beta", 1, "second")});
    EXPECT_EQ(title()->accessibleName(), "Title");
    EXPECT_EQ(body()->accessibleName(), "Note text");
    EXPECT_EQ(title()->text(), "Alpha");
    EXPECT_EQ(body()->toPlainText(), "hello");

    // Selecting another note, and back, only shows it.
    const std::vector<Json> before = storedPayloads(fx);
    state->selectNote("beta");
    EXPECT_EQ(title()->text(), "Beta");
    EXPECT_EQ(body()->toPlainText(), "second");
    // Loading a note must leave nothing in the document's own undo stack; otherwise undo could
    // bring the previous note's text into this one.
    EXPECT_FALSE(body()->document()->isUndoAvailable());
    state->selectNote("alpha");
    EXPECT_EQ(storedPayloads(fx), before);

    // Typing changes the rows in place: no widget is made or replaced.
    const QList<QWidget*> widgets = pane->findChildren<QWidget*>();
    QTest::keyClicks(title(), "!");
    body()->setFocus();
    body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(body(), " world");
    EXPECT_EQ(stored().title, "Alpha!");
    EXPECT_EQ(stored().body, "hello world");
    EXPECT_EQ(pane->findChildren<QWidget*>(), widgets);
    EXPECT_TRUE(state->bodyFocusNode.hasFocus());

    auto* status = child<QLabel>("editorStatus");
    // Builds the expected time from the stored note in local time, zero-padded to 16 characters
    // such as 2024-05-07 09:03, which fits the 32-byte buffer with its terminator.
    EXPECT_EQ(status->text(), "Autosaved · " + QString::fromStdString([&] {
                                  const DateTime::Fields f = stored().updatedAt.toLocal().fields();
                                  char text[32];
                                  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", f.year,
                                                f.month, f.day, f.hour, f.minute);
                                  return std::string(text);
                              }()));
    // Only the flag changes here, with no edit in between, so the label has to react to the state
    // by itself.
    NotesHomePageStateTestAccess::setLastSaveSucceeded(*state, false);
    EXPECT_TRUE(status->text().startsWith("Save failed · "));
    EXPECT_TRUE(status->property("failed").toBool());

    // The marks: pin and favourite buttons show and flip the note's.
    auto* pin = child<EditorActionButton>("pinButton");
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(stored().isPinned);
    EXPECT_TRUE(pin->isOn());
    // The favourite button must stay off, which shows that the two marks don't share a flag.
    EXPECT_FALSE(child<EditorActionButton>("favoriteButton")->isOn());
}

// Starts with the focus in the title, so that finding it in the body afterwards proves the format
// button moved it there and kept the selection.
TEST_F(EditorPaneTest, FormatButtonStylesTheSelectionOutsideTheDocumentAndReturnsTheFocus) {
    start({sampleNote(fx, "alpha", "Alpha", 0, "hello world")});
    child<QLineEdit>("note-title")->setFocus();
    selectBody(6, 11);
    QTest::mouseClick(child<QPushButton>("formatItalic"), Qt::LeftButton);

    EXPECT_EQ(storedRanges(), (std::vector<Range>{{6, 11, 1}}));
    EXPECT_TRUE(body()->hasFocus());
    EXPECT_EQ(body()->textCursor().selectionStart(), 6);
    EXPECT_EQ(body()->textCursor().selectionEnd(), 11);
    // Drawn by the formatting pass, not kept in the document.
    const QTextBlock block = body()->document()->firstBlock();
    QTextCursor probe(body()->document());
    // A cursor's charFormat() describes the character before it, here the one at offset 7, which
    // lies inside the styled range 6 to 11. Its plain format shows that the document itself was
    // not touched.
    probe.setPosition(8);
    EXPECT_FALSE(probe.charFormat().fontItalic());
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    // Layout ranges count from the start of their block. This is the first block, so the offsets
    // equal those of the body: start 6, length 5.
    EXPECT_EQ(formats[0].start, 6);
    EXPECT_EQ(formats[0].length, 5);
    EXPECT_TRUE(formats[0].format.fontItalic());

    // A collapsed toggle styles what is typed next.
    body()->moveCursor(QTextCursor::End);
    QTest::mouseClick(child<QPushButton>("formatLarge"), Qt::LeftButton);
    QTest::keyClicks(body(), "!");
    // The "!" at offset 11 takes italic (1) from the text on its left and adds the pending large
    // (8), giving 9. Its different mask makes it a range of its own.
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{6, 11, 1}, {11, 12, 9}}));
}

// The style shortcuts toggle on the selection as the buttons do, each an undo step of its own.
TEST_F(EditorPaneTest, StyleShortcutsToggleTheSelectionAndUndoAStepEach) {
    start({sampleNote(fx, "alpha", "Alpha", 0, "hello world")});
    body()->setFocus();
    selectBody(6, 11);
    QTest::keyClick(body(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{6, 11, 1}}));
    QTest::keyClick(body(), Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(body(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // Each shortcut adds its bit to the same selection: italic 1, underline 2, highlight 4 and
    // large 8 make 15.
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{6, 11, 15}}));
    // The keys must act purely as shortcuts; had one also been handled as text input or deletion,
    // the selected word would be gone.
    EXPECT_EQ(body()->toPlainText(), "hello world");
    EXPECT_EQ(body()->textCursor().selectionStart(), 6);
    EXPECT_EQ(body()->textCursor().selectionEnd(), 11);

    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back the latest toggle, large, so 15 drops to 7. Three more remove
    // highlight, underline and italic in turn.
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{6, 11, 7}}));
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(storedRanges().empty());
}

// Korean composition: each syllable is pre-edited jamo by jamo, then committed. Nothing reaches the
// text or the store until the commit, and each committed syllable lands once, at the cursor.
TEST_F(EditorPaneTest, KoreanCompositionCommitsEachSyllableOnceAtTheCursor) {
    // "abcdef": b italic, c and d underlined, e highlighted.
    start({styledNote(fx, "alpha", "Plan day", 0, "abcdef", {0, 1, 2, 2, 4, 0})});
    // One row per field under test, with functions instead of values, because the text and the
    // widget must be read at the moment of each check.
    struct Case {
        const char* field;
        std::function<QWidget*()> widget;
        std::function<void()> placeCursor;
        std::function<QString()> storedText;
        QString expected;
        // What the field shows as being composed, where it says.
        std::function<std::optional<QString>()> composing = [] { return std::nullopt; };
    };
    // The title row leaves composing at its default, so for it the loop checks the stored text
    // alone.
    const std::vector<Case> cases{
        {"body", [&] { return static_cast<QWidget*>(body()); },
         [&] {
             // Puts the cursor between the underlined c and d, so the inserted syllables have a
             // styled neighbour on the left.
             body()->setFocus();
             selectBody(3, 3);
         },
         [&] { return stored().body; }, QString::fromUtf8("abc한국def"),
         [&]() -> std::optional<QString> {
             return body()->textCursor().block().layout()->preeditAreaText();
         }},
        {"title", [&] { return static_cast<QWidget*>(title()); },
         [&] {
             title()->setFocus();
             title()->setCursorPosition(4);
         },
         [&] { return stored().title; }, QString::fromUtf8("Plan한국 day")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        c.placeCursor();
        // Each string holds three pre-edit steps and then the committed syllable, separated by
        // bars.
        for (const char* syllable : {"ㅎ|하|한|한", "ㄱ|구|국|국"}) {
            const QStringList steps = QString::fromUtf8(syllable).split(u'|');
            // Taken anew for each syllable: during the second one the stored text already contains
            // the first.
            const QString before = c.storedText();
            for (int i = 0; i < 3; ++i) {
                QInputMethodEvent preedit(steps[i],
                                          {{QInputMethodEvent::Cursor, int(steps[i].size()), 1, QVariant()}});
                QApplication::sendEvent(c.widget(), &preedit);
                EXPECT_EQ(c.storedText(), before) << "pre-edit " << steps[i].toStdString();
                if (const std::optional<QString> shown = c.composing()) {
                    EXPECT_EQ(*shown, steps[i]);
                }
            }
            QInputMethodEvent commit;
            commit.setCommitString(steps[3]);
            QApplication::sendEvent(c.widget(), &commit);
        }
        EXPECT_EQ(c.storedText(), c.expected);
    }
    // The syllables took their left neighbour's underline; the styles around them stayed.
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{1, 2, 1}, {2, 6, 2}, {6, 7, 4}}));
    // Checked after the title's turn as well, so composing in the title must not have leaked into
    // the body.
    EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("abc한국def"));
}

// Every kind of edit, undone step by step with the keys and redone again: text, styles and
// selection come back exactly, and after every step the database holds what the field shows.
TEST_F(EditorPaneTest, UndoAndRedoInTheBodyRestoreStylesAndSaveEachStep) {
    // "Plan tea" with "Plan" italic and "tea" highlighted.
    start({styledNote(fx, "alpha", "Alpha", 0, "Plan tea", {1, 1, 1, 1, 0, 4, 4, 4})});
    body()->setFocus();
    selectBody(8, 8);
    // Entry 0 is the note as loaded; entry i is the body after step i. Undoing step i must
    // therefore bring back entry i - 1.
    std::vector<StyledBody> saved{storedBody()};
    // Each entry is the selection that undo should restore, meaning the one in place just before
    // the next step. That is why a step that first moves the cursor overwrites the last entry.
    std::vector<TextSelection> selections{{8, 8}};
    // Call this once after each undoable step. It records the outcome and moves the clock, which
    // keeps the next edit from joining this one.
    const auto stepDone = [&] {
        saved.push_back(storedBody());
        selections.push_back(state->bodyController.selection());
        fx.clock.advanceSeconds(3); // a pause: whatever comes next is a step of its own
    };

    QTest::keyClicks(body(), "s"); // typing
    stepDone();
    selectBody(0, 4);
    QTest::mouseClick(child<QPushButton>("formatUnderline"), Qt::LeftButton); // a style toggle
    EXPECT_EQ(state->bodyController.selection(), (TextSelection{0, 4}));
    selections.back() = TextSelection{0, 4}; // the toggle starts from the selection it styles
    stepDone();
    // The typed "s" made the body nine units long, so this is its end.
    selectBody(9, 9);
    selections.back() = TextSelection{9, 9};
    compose(QString::fromUtf8("ㅊ|차|차").split(u'|')); // a composition, then another in the same word
    // No stepDone() between the two syllables: they are expected to form one step, which a single
    // undo removes.
    compose(QString::fromUtf8("ㅇ|와|와").split(u'|'));
    stepDone();
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    // Selects "tea", so "Plan teas차와" becomes "Plan XYs차와" in one step.
    selectBody(5, 8);
    selections.back() = TextSelection{5, 8};
    key(Qt::Key_V, Qt::ControlModifier); // a paste over a selection
    stepDone();
    selectBody(0, 2);
    selections.back() = TextSelection{0, 2};
    key(Qt::Key_X, Qt::ControlModifier); // a cut
    stepDone();
    body()->moveCursor(QTextCursor::End);
    selections.back() = state->bodyController.selection();
    key(Qt::Key_Backspace); // deletions
    // Two deletions in a row count as one step as well, taking "an XYs차와" back to "an XYs".
    key(Qt::Key_Backspace);
    stepDone();
    // The loaded body plus six steps. The later loops rely on one entry per step.
    ASSERT_EQ(saved.size(), 7u);
    for (std::size_t i = 1; i < saved.size(); ++i) {
        // A step without effect would leave two equal entries, and the undo check for it would
        // then prove nothing.
        EXPECT_NE(saved[i], saved[i - 1]) << "step " << i << " changed nothing";
    }

    // Every holder of the body has to agree after a step: the store, the controller, the note in
    // the state and the text field. The selection's base is compared with the cursor's anchor and
    // its extent with the cursor's position, so direction counts too.
    const auto expectShown = [&](std::size_t index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(storedBody(), saved[index]);
        EXPECT_EQ(state->bodyController.document(), saved[index]);
        EXPECT_EQ(state->selectedNote()->styledBody(), saved[index]); // what the tile draws
        EXPECT_EQ(body()->toPlainText(), saved[index].text);
        EXPECT_EQ(state->bodyController.selection(), selections[index]);
        EXPECT_EQ(body()->textCursor().anchor(), selections[index].base);
        EXPECT_EQ(body()->textCursor().position(), selections[index].extent);
    };
    // Counts down and stops at 1, because undoing that step already leads to entry 0. This also
    // keeps the unsigned index from wrapping.
    for (std::size_t i = saved.size() - 1; i > 0; --i) {
        undo();
        expectShown(i - 1);
    }
    EXPECT_FALSE(state->canUndoBodyEdit());
    // With the history used up, a further undo must leave the loaded body as it is.
    undo();
    expectShown(0);
    // The saved status line and the note's time follow each step like any edit.
    const DateTime beforeRedo = stored().updatedAt;
    // Without this the redone edits could carry the same time as the last undo, and the comparison
    // of updatedAt below could not tell them apart.
    fx.clock.advanceSeconds(60);
    for (std::size_t i = 1; i < saved.size(); ++i) {
        // Both redo keys, in turn.
        if (i % 2 == 0) {
            key(Qt::Key_Y, Qt::ControlModifier);
        } else {
            key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
        SCOPED_TRACE(i);
        EXPECT_EQ(storedBody(), saved[i]);
        EXPECT_EQ(state->bodyController.document(), saved[i]);
        EXPECT_EQ(body()->toPlainText(), saved[i].text);
    }
    EXPECT_NE(stored().updatedAt, beforeRedo);
    EXPECT_FALSE(state->canRedoBodyEdit());
    // After all these edits the document's own stack is still empty, so the keys can only have
    // worked through the state's history.
    EXPECT_FALSE(body()->document()->isUndoAvailable());

    // Typing after an undo starts afresh: the undone step cannot be redone any more.
    undo();
    QTest::keyClicks(body(), "!");
    EXPECT_FALSE(state->canRedoBodyEdit());

    // The context menu's entries are the body's own undo and redo.
    const std::unique_ptr<QMenu> menu(body()->createStandardContextMenu());
    QStringList names;
    for (QAction* action : menu->actions()) {
        names.append(action->objectName());
    }
    // Looks for object names instead of visible labels, so the wording of the entries doesn't
    // matter.
    EXPECT_TRUE(names.contains("edit-undo") && names.contains("edit-redo") && names.contains("edit-cut"));
}

// A syllable being composed was never committed, so it is no step: undo drops only it. Redo drops it
// and redoes.
TEST_F(EditorPaneTest, UndoWhileComposingDropsOnlyTheUncommittedSyllable) {
    start({sampleNote(fx, "alpha", "Alpha", 0, "")});
    body()->setFocus();
    compose(QString::fromUtf8("ㅎ|하|한|한").split(u'|'));
    EXPECT_EQ(stored().body, QString::fromUtf8("한"));

    // Both steps stay pre-edits here, so the store still holds just the first syllable while the
    // second is visible.
    compose(QString::fromUtf8("ㄱ|구").split(u'|'), false);
    EXPECT_EQ(preedit(), QString::fromUtf8("구"));
    undo();
    EXPECT_EQ(preedit(), QString());
    EXPECT_EQ(stored().body, QString::fromUtf8("한"));
    EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("한"));
    // Nothing is being composed any more, so this undo reaches the committed syllable and empties
    // the body.
    undo();
    EXPECT_EQ(stored().body, QString());

    compose(QString::fromUtf8("ㄱ").split(u'|'), false);
    // The uncommitted ㄱ is no edit, so it must not have discarded the step waiting to be redone: 한
    // comes back and ㄱ vanishes.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(preedit(), QString());
    EXPECT_EQ(stored().body, QString::fromUtf8("한"));
    EXPECT_EQ(body()->toPlainText(), QString::fromUtf8("한"));
}

// Edits two notes alternately, giving "a", "a1", "a13" and "b", "b2", "b24". A history shared
// between notes would undo the other note's typing, which the checks by note id would reveal.
TEST_F(EditorPaneTest, BodyHistoryIsKeptPerNoteAcrossSwitching) {
    start({sampleNote(fx, "alpha", "Alpha", 2, "a"), sampleNote(fx, "beta", "Beta", 1, "b")});
    const auto typeInto = [&](const QString& id, const char* text) {
        state->selectNote(id);
        body()->setFocus();
        body()->moveCursor(QTextCursor::End);
        QTest::keyClicks(body(), text);
        // The pause keeps a note's two insertions apart, so "a13" goes back to "a1" before it goes
        // back to "a".
        fx.clock.advanceSeconds(3);
    };
    typeInto("alpha", "1");
    typeInto("beta", "2");
    typeInto("alpha", "3");
    typeInto("beta", "4");

    state->selectNote("alpha");
    body()->setFocus();
    undo();
    EXPECT_EQ(storedNote(fx, "alpha")->body, "a1");
    undo();
    EXPECT_EQ(storedNote(fx, "alpha")->body, "a");
    state->selectNote("beta");
    body()->setFocus();
    undo();
    EXPECT_EQ(storedNote(fx, "beta")->body, "b2");
    state->selectNote("alpha");
    body()->setFocus();
    // Alpha's undone steps must still be redoable although beta was edited through its own undo in
    // the meantime.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(storedNote(fx, "alpha")->body, "a1");
    EXPECT_EQ(storedNote(fx, "beta")->body, "b2");
}

// The one-line fields keep their own undo; an undone change is an edit like a typed one and is saved.
TEST_F(EditorPaneTest, LineFieldUndoIsSavedLikeTyping) {
    start({sampleNote(fx, "alpha", "Alpha", 0, "", "Work", {"x"})});
    struct Case {
        const char* name;
        std::function<QString()> storedText;
    };
    const std::vector<Case> cases{
        {"note-title", [&] { return stored().title; }},
        {"note-folder", [&] { return stored().folder; }},
        {"note-tags", [&] { return stored().tags.join(", "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = child<QLineEdit>(c.name);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // Moves to the end without selecting, so the "z" is appended and cannot replace a selected
        // text.
        field->end(false);
        const QString before = c.storedText();
        QTest::keyClicks(field, "z");
        EXPECT_NE(c.storedText(), before);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.storedText(), before);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_NE(c.storedText(), before);
    }
}

// Each note stores one colour for the light theme and one for the dark. The test picks a swatch
// under each theme and checks that the choice goes into the matching value.
TEST_F(EditorPaneTest, SwatchesFollowTheThemeAndSaveTheChosenColour) {
    start({sampleNote(fx, "alpha", "Alpha")});
    auto* swatches = child<ColorSwatches>("colorSwatches");
    const std::vector<std::int64_t> light = lightPalette(state->settings());
    EXPECT_EQ(swatches->colors(), light);
    EXPECT_EQ(swatches->chosenIndex(), std::optional<int>(0)); // the default colour is the first

    // All swatches belong to one widget, so a swatch is chosen by clicking at the centre of its
    // rectangle.
    QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(2).center());
    EXPECT_EQ(stored().colorValue, light[2]);
    EXPECT_EQ(swatches->chosenIndex(), std::optional<int>(2));
    swatches->ringAnimation()->setCurrentTime(swatches->ringAnimation()->duration());

    // Samples a pixel near the corner of the surface. Comparing colour names reduces both sides to
    // eight bits per channel, so tiny rounding differences don't matter.
    const auto background = [&] {
        return child<QWidget>("noteSurface")->grab().toImage().pixelColor(2, 2).name();
    };
    EXPECT_EQ(background(), blend(Theme::light().pageBackground, argbColor(light[2]), 0.34).name());

    // The dark theme shows the dark palette and the note's dark colour, and a choice sets that one.
    appearance.setDark(true);
    const std::vector<std::int64_t> dark = darkPalette(state->settings());
    EXPECT_EQ(swatches->colors(), dark);
    EXPECT_EQ(background(),
              blend(Theme::dark().pageBackground, argbColor(stored().darkColorValue), 0.42).name());
    QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(5).center());
    EXPECT_EQ(stored().darkColorValue, dark[5]);
    // The choice made in the dark theme must leave the light colour picked earlier alone.
    EXPECT_EQ(stored().colorValue, light[2]);
    EXPECT_EQ(swatches->chosenIndex(), std::optional<int>(5));
}

// Rows are addressed by item id, not by position, so the same calls stay valid after the drag has
// changed the order.
TEST_F(EditorPaneTest, ChecklistTicksStrikesThroughAndReordersByDraggingTheHandle) {
    Note listed = sampleNote(fx, "listed", "Listed");
    listed.checklistItems = {{"1", "one", false}, {"2", "two", false}, {"3", "three", false}};
    start({listed});
    auto* view = child<ChecklistView>("checklist");
    EXPECT_TRUE(child<QLabel>("checklistHeading")->isVisible());
    ChecklistRow* first = view->row("1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->field(), child<ChecklistField>("checklist-field-1"));
    EXPECT_EQ(first->field()->accessibleName(), "List item");

    QTest::keyClicks(view->row("2")->field(), "!");
    EXPECT_EQ(view->row("2")->checkBox()->accessibleName(), "two!");
    QTest::mouseClick(view->row("2")->checkBox(), Qt::LeftButton);
    // Typing and ticking don't move an item, so "2" is still at index 1, and both changes must be
    // saved together.
    EXPECT_EQ(stored().checklistItems[1], (ChecklistItem{"2", "two!", true}));
    EXPECT_TRUE(view->row("2")->field()->isStruckThrough());
    EXPECT_FALSE(first->field()->isStruckThrough());

    // Hold the first handle, lift, drag below the last row and drop: from 0 to 2.
    view->setHoldDelay(std::chrono::milliseconds(0));
    QLabel* handle = first->handle();
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    // Even with no delay the lift happens through the event loop. The limit of ten rounds turns a
    // lift that never comes into a failed assertion instead of a hang.
    for (int i = 0; i < 10 && view->liftedIndex() < 0; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view->liftedIndex(), 0);
    view->liftAnimation()->setCurrentTime(view->liftAnimation()->duration());
    EXPECT_DOUBLE_EQ(view->liftedScale(), ChecklistView::kLiftedScale);
    QLabel* lastHandle = view->row("3")->handle();
    // Both mouse events go to the handle that was pressed, so the target is converted into its
    // coordinates. The point lies outside that handle, as in a real drag.
    const QPoint target = handle->mapFromGlobal(lastHandle->mapToGlobal(lastHandle->rect().center()));
    QTest::mouseMove(handle, target);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
    EXPECT_EQ(view->liftedIndex(), -1);
    const std::vector<ChecklistItem> items = stored().checklistItems;
    ASSERT_EQ(items.size(), 3u);
    // Moving index 0 to index 2 shifts the other two up: 1, 2, 3 becomes 2, 3, 1.
    EXPECT_EQ(QStringList({items[0].id, items[1].id, items[2].id}), QStringList({"2", "3", "1"}));
    // The rows moved with their items rather than being made again.
    EXPECT_EQ(view->row("1"), first);

    QTest::mouseClick(view->row("3")->removeButton(), Qt::LeftButton);
    EXPECT_EQ(stored().checklistItems.size(), 2u);
    EXPECT_EQ(view->row("3"), nullptr);
}

// A checklist of thousands of items: rows exist only around what the pane shows, yet every item is
// reachable, editable and tickable where the pane scrolls to it.
TEST_F(EditorPaneTest, LongChecklistMakesRowsOnlyWhereThePaneShowsThem) {
    Note listed = sampleNote(fx, "listed", "Listed");
    constexpr int kItems = 3000;
    for (int i = 0; i < kItems; ++i) {
        listed.checklistItems.push_back({QString::number(i), QStringLiteral("item %1").arg(i), false});
    }
    start({listed});
    auto* view = child<ChecklistView>("checklist");
    const auto rowsMade = [&] { return view->findChildren<ChecklistRow*>().size(); };
    EXPECT_EQ(view->rowCount(), kItems);
    // A generous bound well below 3000: it shows that rows are limited to the visible area without
    // fixing an exact number.
    EXPECT_LT(rowsMade(), 200);
    ChecklistRow* first = view->row("0");
    ASSERT_NE(first, nullptr);
    // The view has to be as tall as if every row existed, or the scroll bar could not reach the
    // items that have no row yet.
    EXPECT_GE(view->height(), kItems * first->height());

    auto* scroll = child<QScrollArea>("editorScroll");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Gives the view a chance to react to the new scroll position before the rows are searched.
    QCoreApplication::processEvents();
    ChecklistRow* last = nullptr;
    // Searches the child widgets that exist instead of asking row(), so that scrolling alone must
    // have produced the last row.
    for (ChecklistRow* row : view->findChildren<ChecklistRow*>()) {
        last = row->id() == QString::number(kItems - 1) ? row : last;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isVisible());
    EXPECT_EQ(last->field()->text(), QStringLiteral("item %1").arg(kItems - 1));
    // The last index is 2999, and the check asks for more than 2998 row heights, which leaves one
    // row of tolerance. It also reads the first row, so that widget has to outlive the scrolling.
    EXPECT_GT(last->y(), first->y() + (kItems - 2) * first->height());
    EXPECT_LT(rowsMade(), 400);

    QTest::keyClicks(last->field(), "!");
    QTest::mouseClick(last->checkBox(), Qt::LeftButton);
    EXPECT_EQ(stored().checklistItems.back(),
              (ChecklistItem{QString::number(kItems - 1), QStringLiteral("item %1!").arg(kItems - 1), true}));
    EXPECT_TRUE(last->field()->isStruckThrough());
    // Tab leads from one row into the next, made or not.
    last = view->row(QString::number(kItems - 2));
    last->field()->setFocus();
    QTest::keyClick(last->field(), Qt::Key_Tab);
    // The first Tab leaves the text field, so the second goes to whichever widget now has the
    // focus, and has to cross into the next row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), view->row(QString::number(kItems - 1))->checkBox());
}

// Each edit lays formats again only over the blocks it touched; after any edit every block still
// shows exactly the masks it holds.
TEST_F(EditorPaneTest, BodyFormatsFollowEditsBlockByBlock) {
    // The masks follow the eleven units including line breaks: "ab" is italic, d at offset 4
    // underlined, "ef" highlighted and h at offset 10 large; c and g stay plain.
    start({styledNote(fx, "alpha", "Lines", 0, "ab\ncd\nef\ngh", {1, 1, 0, 0, 2, 0, 4, 4, 0, 0, 8})});
    // Lists every unit covered by a drawn range, with whether it is italic, and compares that with
    // the units whose mask is not zero. A format left behind or missing shows up as a differing
    // list.
    const auto expectDrawnAsStored = [&](const char* step) {
        SCOPED_TRACE(step);
        const StyledBody body = state->bodyController.document();
        ASSERT_EQ(body.text, storedBody().text);
        QStringList blocks;
        for (QTextBlock block = this->body()->document()->begin(); block.isValid(); block = block.next()) {
            blocks.append(block.text());
        }
        // Joining the blocks with one character each must give the body text, because the mask
        // lookup below relies on a block's position being an offset into that text.
        ASSERT_EQ(blocks.join(u'\n'), body.text);
        for (QTextBlock block = this->body()->document()->begin(); block.isValid(); block = block.next()) {
            QList<std::pair<int, int>> drawn;
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                for (int i = range.start; i < range.start + range.length; ++i) {
                    drawn.append({i, int(range.format.fontItalic())});
                }
            }
            QList<std::pair<int, int>> expected;
            // A block's length includes its separator, which is never drawn, so the loop stops one
            // short.
            for (int i = 0; i < block.length() - 1; ++i) {
                const StyleMask mask = body.styles[std::size_t(block.position() + i)];
                if (mask != 0) {
                    expected.append({i, int((mask & 1) != 0)});
                }
            }
            EXPECT_EQ(drawn, expected) << "block at " << block.position();
        }
    };
    expectDrawnAsStored("loaded");

    body()->setFocus();
    selectBody(4, 4);
    QTest::keyClicks(body(), "y");
    key(Qt::Key_Return);
    QTest::keyClicks(body(), "z");
    expectDrawnAsStored("typed a line break");
    // The text is now "ab\ncy\nzd\nef\ngh". Offsets 2 to 8 cover two line breaks, so the deletion
    // joins blocks and leaves "ab\nef\ngh".
    selectBody(2, 8);
    key(Qt::Key_Delete);
    expectDrawnAsStored("deleted across blocks");
    selectBody(0, 3);
    QTest::mouseClick(child<QPushButton>("formatItalic"), Qt::LeftButton);
    expectDrawnAsStored("styled a selection");
    // The check compares the drawing with the current document, so it holds however many edits
    // each undo takes back.
    undo();
    undo();
    expectDrawnAsStored("undone");
    // Three lines pasted inside the first one split a block and add new ones in a single edit.
    QApplication::clipboard()->setText(QStringLiteral("p\nq\nr"));
    selectBody(1, 1);
    key(Qt::Key_V, Qt::ControlModifier);
    expectDrawnAsStored("pasted lines");
}

// The field lays formats again only where masks or text changed and remembers what it laid by
// splicing; over a long run of random edits, every unit must still be drawn with all four styles of
// its mask, and the stored body must be the controller's.
TEST_F(EditorPaneTest, BodyFormatsStayExactThroughRandomEdits) {
    QString text;
    std::vector<StyleMask> masks;
    for (int line = 0; line < 12; ++line) {
        for (int i = 0; i < 18; ++i) {
            text += QChar(u'a' + (line + i) % 26);
            masks.push_back(StyleMask(((line * 7 + i) / 5) % 16));
        }
        text += u'\n';
        masks.push_back(0);
    }
    start({styledNote(fx, "alpha", "Random", 0, text, masks)});
    body()->setFocus();
    const auto expectDrawnAsMasked = [&](int step) {
        SCOPED_TRACE(step);
        const StyledBody document = state->bodyController.document();
        ASSERT_EQ(storedBody(), document);
        for (QTextBlock block = body()->document()->begin(); block.isValid(); block = block.next()) {
            std::vector<int> drawn(std::size_t(block.length() - 1), 0);
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                // Rebuilds the mask from the drawn format, with a background standing for
                // highlight and a pixel size for large, so it can be compared with the stored
                // number directly.
                const int look = (range.format.fontItalic() ? 1 : 0) |
                                 (range.format.fontUnderline() ? 2 : 0) |
                                 (range.format.hasProperty(QTextFormat::BackgroundBrush) ? 4 : 0) |
                                 (range.format.hasProperty(QTextFormat::FontPixelSize) ? 8 : 0);
                for (int i = range.start; i < range.start + range.length; ++i) {
                    // Assigns instead of combining bits, so one range must carry a unit's whole
                    // mask; two overlapping ranges would leave just the later one. at() throws if
                    // a range reaches beyond its block.
                    drawn.at(std::size_t(i)) = look;
                }
            }
            std::vector<int> expected;
            for (int i = 0; i < block.length() - 1; ++i) {
                expected.push_back(document.styles[std::size_t(block.position() + i)]);
            }
            ASSERT_EQ(drawn, expected) << "block at " << block.position();
        }
    };
    const std::vector<QPushButton*> styleButtons{
        child<QPushButton>("formatItalic"), child<QPushButton>("formatUnderline"),
        child<QPushButton>("formatHighlight"), child<QPushButton>("formatLarge")};
    // The fixed seed repeats the same edits on every run of a build, so a reported step number can
    // be reproduced.
    std::mt19937 random(20240517);
    // Returns a value from 0 to below - 1. The lower limit of 1 rules out a division by zero.
    const auto pick = [&random](int below) { return int(random() % unsigned(std::max(below, 1))); };
    for (int step = 0; step < 120; ++step) {
        const int length = int(state->bodyController.text().size());
        const int from = pick(length + 1);
        // The selection spans at most 3 * 11 = 33 units and is cut off at the end of the text. A
        // zero from either pick gives a bare cursor, so both kinds of edit occur.
        const int to = std::min(length, from + pick(4) * pick(12));
        selectBody(from, to);
        switch (pick(6)) {
        case 0:
        case 1:
            QTest::keyClicks(body(), QStringLiteral("xyz").left(1 + pick(3)));
            break;
        case 2:
            key(pick(2) == 0 ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case 3:
            key(Qt::Key_Return);
            break;
        case 4:
            QTest::mouseClick(styleButtons[std::size_t(pick(4))], Qt::LeftButton);
            // Typing right after the toggle also covers the style pending at a bare cursor; with a
            // selection, the letter replaces the text just styled.
            QTest::keyClicks(body(), QStringLiteral("s"));
            break;
        default:
            undo();
            break;
        }
        expectDrawnAsMasked(step);
        // A failed ASSERT leaves only the lambda. Stopping here keeps one wrong step from
        // repeating its failure in all later ones.
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Clears the selection through the test access, then uses the one button offered. Afterwards a
// second note must be stored and selected, with the editor visible again.
TEST_F(EditorPaneTest, WithoutASelectionOffersOnlyCreateFirstNote) {
    start({sampleNote(fx, "alpha", "Alpha")});
    NotesHomePageStateTestAccess::clearSelection(*state);
    auto* create = child<QPushButton>("createFirstNote");
    EXPECT_TRUE(create->isVisible());
    EXPECT_EQ(create->text(), "Create first note");
    EXPECT_FALSE(child<QScrollArea>("editorScroll")->isVisible());

    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(storedPayloads(fx).size(), 2u);
    EXPECT_NE(selectedId(), "alpha");
    EXPECT_TRUE(child<QScrollArea>("editorScroll")->isVisible());
    // The new note has no list items, so the checklist heading stays hidden even though the editor
    // is shown.
    EXPECT_FALSE(child<QLabel>("checklistHeading")->isVisible());
}

} // namespace
} // namespace notara::test
