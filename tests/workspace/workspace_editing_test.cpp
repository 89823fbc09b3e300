/*
 * Checks how notes are created and edited through the workspace, from the field controllers
 * through the notes in memory to the rows that a second store reads back. Most tests select a
 * note, put text into a controller, call the matching edit method and then compare the selected
 * note with its stored row. Selection, focus and the clock are shared state: an edit applies to
 * the selected note, and the clock must be moved by hand wherever times should differ. Other tests
 * write through a second store to see how saves react when the rows changed underneath.
 */
#include "workspace_editing_support.h"

#include "model/date_time.h"

#include <gtest/gtest.h>

namespace notara::test {
namespace {

constexpr std::int64_t kMinute = 60'000'000;

// Built from the present time of the fixture's clock, so it matches a note's title only if called
// before the clock moves on from that note's creation.
QString automaticTitle(const WorkspaceFixture& fx, const QString& language) {
    return automaticNoteTitle(fx.clock.now(), language);
}

// Three active notes exist, so the colour has index 3 modulo the palette size: with two light
// colours 3 % 2 = 1 gives the second, with three dark ones 3 % 3 = 0 gives the first. An empty
// palette stands for the default one. Counting the trashed note would give index 4 and other
// colours.
TEST(CreateNote, TakesTheNextPaletteColoursByActiveNoteCount) {
    struct Case {
        std::vector<std::int64_t> light;
        std::vector<std::int64_t> dark;
        std::int64_t expectedLight;
        std::int64_t expectedDark;
    };
    const std::vector<Case> cases = {
        {{}, {}, defaultLightPalette()[3], defaultDarkPalette()[3]},
        {{0xFF000001, 0xFF000002}, {0xFF000011, 0xFF000012, 0xFF000013}, 0xFF000002, 0xFF000011},
        {{0xFF000001}, {}, 0xFF000001, defaultDarkPalette()[3]},
    };
    for (const Case& c : cases) {
        WorkspaceFixture fx;
        Note trashed = sampleNote(fx, "t", "Trashed");
        trashed.deletedAt = fx.clock.now();
        auto state = startWith(
            fx, {sampleNote(fx, "a", "A"), trashed, sampleNote(fx, "b", "B"), sampleNote(fx, "c", "C")});
        NotesHomePageStateTestAccess::settings(*state).lightPalette = c.light;
        NotesHomePageStateTestAccess::settings(*state).darkPalette = c.dark;
        // Starts in the trash view, so the check below shows that creating a note leaves it.
        NotesHomePageStateTestAccess::setShowingTrash(*state, true);
        // Sets the new note's time apart from the other notes, which were made at the clock's
        // start.
        fx.clock.advanceSeconds(1);

        state->createNote();

        // A new note goes to the end of the list; its place on screen comes from sorting.
        const Note& created = state->notes().back();
        EXPECT_EQ(created.colorValue, c.expectedLight);
        EXPECT_EQ(created.darkColorValue, c.expectedDark);
        EXPECT_EQ(created.id, microsecondIdentifier(fx.clock.now()));
        EXPECT_EQ(created.title, automaticTitle(fx, "en"));
        EXPECT_EQ(created.folder, "Personal");
        EXPECT_TRUE(created.hasAutomaticTitle);
        EXPECT_EQ(state->selectedNoteId(), created.id);
        EXPECT_FALSE(state->isShowingTrash());
        EXPECT_TRUE(state->isShowingMobileDetail());
        EXPECT_EQ(state->titleController.text(), created.title);
        // A note missing from the database compares unequal here, so this covers both its presence
        // and its contents.
        EXPECT_EQ(storedNote(fx, created.id), created);
    }
}

TEST(CreateNote, TwoNotesWithinOneClockTickStillGetDistinctIds) {
    WorkspaceFixture fx;
    auto state = startWith(fx, {});
    // The clock stands still between the two calls, so an id taken from the time alone would occur
    // twice.
    state->createNote();
    state->createNote();
    ASSERT_EQ(state->notes().size(), 2u);
    EXPECT_NE(state->notes()[0].id, state->notes()[1].id);
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedPayloads(fx).size(), 2u);
}

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The title is made before the clock moves, so it agrees with the note's creation time.
        Note automatic = sampleNote(fx, "auto", automaticTitle(fx, "en"), 0);
        automatic.hasAutomaticTitle = true;
        state = startWith(fx, {sampleNote(fx, "old", "Old", 1), automatic, sampleNote(fx, "new", "New", 2)});
        // Ten minutes on, past the latest update at two minutes, so the next edit makes a note the
        // newest one.
        fx.clock.advanceSeconds(600);
    }
    void select(const QString& id) { state->selectNote(id); }
    // Needs a selected note, since the result is dereferenced without a check. It refers to the
    // live note, so a test that wants the earlier state makes a copy.
    const Note& selected() { return *state->selectedNote(); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(EditingTest, FocusOnAnAutomaticTitleClearsTheFieldAndLeavingRestoresItWithoutSaving) {
    select("auto");
    const Note before = selected();
    const auto stored = storedPayloads(fx);

    state->titleFocusNode.setHasFocus(true);
    EXPECT_EQ(state->titleController.text(), "");
    EXPECT_EQ(NotesHomePageStateTestAccess::titleEditingNoteId(*state), "auto");
    // Emptying the field on focus is for display only; taken as an edit, it would change the title
    // and the update time.
    EXPECT_EQ(selected(), before);

    state->titleFocusNode.setHasFocus(false);
    EXPECT_EQ(state->titleController.text(), before.title);
    EXPECT_FALSE(NotesHomePageStateTestAccess::titleEditingNoteId(*state).has_value());
    EXPECT_EQ(selected(), before);
    EXPECT_EQ(storedPayloads(fx), stored);
}

TEST_F(EditingTest, ClearingTheTitleGivesTheAutomaticTitleInTheCurrentLanguage) {
    select("old");
    NotesHomePageStateTestAccess::settings(*state).languageCode = "ko";
    state->titleFocusNode.setHasFocus(true);
    EXPECT_EQ(state->titleController.text(), "Old"); // a title of its own stays for editing

    // Typing is played in two steps: the controller gets the text, then the handler is told. The
    // handler alone would leave the field as it was.
    state->titleController.setText(" ");
    state->titleEdited(" ");
    // Made from the creation time and not from the moment of the edit, which is ten minutes later.
    const QString expected = automaticNoteTitle(selected().createdAt, "ko");
    EXPECT_EQ(selected().title, expected);
    EXPECT_TRUE(selected().hasAutomaticTitle);
    EXPECT_EQ(selected().updatedAt, fx.clock.now());
    EXPECT_EQ(state->titleController.text(), " "); // the field keeps what was typed while focused

    state->titleFocusNode.setHasFocus(false);
    // Leaving the field replaces the typed blank with the title the note really has.
    EXPECT_EQ(state->titleController.text(), expected);
    EXPECT_EQ(storedNote(fx, "old")->title, expected);
}

TEST_F(EditingTest, TitleIsStoredExactlyAsTyped) {
    select("auto");
    state->titleEdited("  Plan  ");
    // The blanks at both ends stay, whereas a folder name is trimmed.
    EXPECT_EQ(selected().title, "  Plan  ");
    EXPECT_FALSE(selected().hasAutomaticTitle);
    EXPECT_EQ(storedNote(fx, "auto")->title, "  Plan  ");
}

TEST_F(EditingTest, SelectingAnotherNoteWhileEditingATitleLeavesTheNewTitleAlone) {
    select("auto");
    state->titleFocusNode.setHasFocus(true);
    // Moving the selection ends the title editing as well. Putting back the automatic title of the
    // first note must not reach the field, which by now belongs to the second.
    select("old");
    EXPECT_FALSE(state->titleFocusNode.hasFocus());
    EXPECT_FALSE(NotesHomePageStateTestAccess::titleEditingNoteId(*state).has_value());
    EXPECT_EQ(state->titleController.text(), "Old");
}

TEST_F(EditingTest, EachEditNamesTheFieldsItChanged) {
    // The panes skip what an edit left alone; a field missing here would leave a pane stale.
    struct Case {
        const char* name;
        std::function<void(NotesHomePageState&)> edit;
        NoteFields fields;
    };
    const std::vector<Case> cases = {
        {"title", [](NotesHomePageState& s) { s.titleEdited("T"); }, NoteField::title},
        {"cleared title", [](NotesHomePageState& s) { s.titleEdited(" "); }, NoteField::title},
        {"body",
         [](NotesHomePageState& s) {
             s.bodyController.setText("typed");
             s.bodyEdited();
         },
         NoteField::body},
        {"style", [](NotesHomePageState& s) { s.toggleBodyStyle(NoteStyle::italic); }, NoteField::body},
        {"folder", [](NotesHomePageState& s) { s.folderEdited("Work"); }, NoteField::folder},
        {"tags", [](NotesHomePageState& s) { s.tagsEdited("a, b"); }, NoteField::tags},
        {"dark colour", [](NotesHomePageState& s) { s.colorChosen(0xFF123456, true); }, NoteField::colors},
        {"pin", [](NotesHomePageState& s) { s.togglePinned(); }, NoteField::marks},
        {"favourite", [](NotesHomePageState& s) { s.toggleFavorite(); }, NoteField::marks},
        {"checklist", [](NotesHomePageState& s) { s.addChecklistItem(); }, NoteField::checklist},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select("old");
        std::vector<NoteFields> heard;
        const auto connection = QObject::connect(
            state.get(), &NotesHomePageState::noteChanged,
            [&](std::size_t index, NoteFields fields) {
                // Ignores reports about other notes, so `heard` collects what the edit did to this
                // one.
                if (state->notes()[index].id == "old") {
                    heard.push_back(fields);
                }
            });
        c.edit(*state);
        // The handler refers to `heard`, which ends with this pass of the loop, so it must not
        // stay connected.
        QObject::disconnect(connection);
        // Demands a single report with exactly these fields; a second one or an extra field fails
        // too.
        EXPECT_EQ(heard, std::vector<NoteFields>({c.fields}));
    }
}

TEST_F(EditingTest, FolderAndTagEdits) {
    select("old");
    struct Case {
        QString language;
        QString typed;
        QString stored;
    };
    // A blank name turns into the default folder of the current language, and " Work " loses its
    // outer blanks. The field itself keeps what was typed, so the text does not change under the
    // user's cursor.
    for (const Case& c :
         std::vector<Case>{{"en", "", "Personal"}, {"ko", "   ", "개인"}, {"en", " Work ", "Work"}}) {
        NotesHomePageStateTestAccess::settings(*state).languageCode = c.language;
        state->folderController.setText(c.typed);
        state->folderEdited(c.typed);
        EXPECT_EQ(selected().folder, c.stored);
        EXPECT_EQ(state->folderController.text(), c.typed);
        EXPECT_EQ(storedNote(fx, "old")->folder, c.stored);
    }
    // The repeated tag is dropped and the first one keeps its place.
    state->tagsEdited("a, b, a");
    EXPECT_EQ(selected().tags, QStringList({"a", "b"}));
    EXPECT_EQ(storedNote(fx, "old")->tags, QStringList({"a", "b"}));
}

TEST_F(EditingTest, PinFavouriteAndColourRenewTheTimeAndMoveTheNoteUp) {
    select("old");
    state->colorChosen(0xFF123456, false);
    EXPECT_EQ(selected().colorValue, 0xFF123456);
    // The colour change moved "old" from one minute to ten, ahead of "new" at two and "auto" at
    // zero.
    EXPECT_EQ(ids(NotesHomePageStateTestAccess::sortedActiveNotes(*state)),
              QStringList({"old", "new", "auto"}));

    select("auto");
    // One second more than the edit of "old", so the order is decided by time and not by a tie.
    fx.clock.advanceSeconds(1);
    state->colorChosen(0xFF654321, true);
    EXPECT_EQ(selected().darkColorValue, 0xFF654321);
    // The flag picks the dark colour, and the light one has to keep its default.
    EXPECT_EQ(selected().colorValue, kDefaultLightNoteColor);
    EXPECT_EQ(ids(NotesHomePageStateTestAccess::sortedActiveNotes(*state)),
              QStringList({"auto", "old", "new"}));

    select("new");
    state->toggleFavorite();
    EXPECT_TRUE(selected().isFavorite);
    select("old");
    state->togglePinned();
    EXPECT_TRUE(selected().isPinned);
    // The pinned note stands first.
    EXPECT_EQ(ids(NotesHomePageStateTestAccess::sortedActiveNotes(*state)),
              QStringList({"old", "new", "auto"}));
    state->togglePinned();
    EXPECT_FALSE(selected().isPinned);
    EXPECT_EQ(storedNote(fx, "old"), selected());
    EXPECT_TRUE(storedNote(fx, "new")->isFavorite);
}

TEST_F(EditingTest, BodyEditsCarryTheControllerStyles) {
    select("old");
    state->bodyController.setText("Hi");
    state->bodyController.setSelection(TextSelection{2, 2});
    // With a collapsed cursor the style waits for the next typed text. The "!" added below takes
    // it, while the two letters before it stay plain, hence {0, 0, 1}.
    state->bodyController.toggle(NoteStyle::italic);
    state->bodyController.setValue(TextEditingValue{"Hi!", TextSelection{3, 3}, TextRange{}});
    // Brings both text and styles from the controller into the note; until then the note is
    // unchanged.
    state->bodyEdited();
    EXPECT_EQ(selected().body, "Hi!");
    EXPECT_EQ(selected().bodyStyles, (std::vector<StyleMask>{0, 0, 1}));
    EXPECT_EQ(storedNote(fx, "old")->styledBody(), selected().styledBody());

    // A toggle over a selection restyles; one over a collapsed cursor only renews the time.
    int focusRequests = 0;
    QObject::connect(&state->bodyFocusNode, &FocusHandle::focusRequested, [&] { ++focusRequests; });
    state->bodyController.setSelection(TextSelection{0, 2});
    state->toggleBodyStyle(NoteStyle::large);
    // The selection covers the first two characters, which get the value 8, and the italic "!"
    // outside it keeps its 1.
    EXPECT_EQ(selected().bodyStyles, (std::vector<StyleMask>{8, 8, 1}));
    state->bodyController.setSelection(TextSelection{1, 1});
    fx.clock.advanceSeconds(1);
    state->toggleBodyStyle(NoteStyle::underline);
    EXPECT_EQ(selected().bodyStyles, (std::vector<StyleMask>{8, 8, 1}));
    EXPECT_EQ(selected().updatedAt, fx.clock.now());
    // One request for each of the two toggleBodyStyle() calls. The earlier toggle went straight to
    // the controller, before this handler was connected.
    EXPECT_EQ(focusRequests, 2);
    EXPECT_EQ(storedNote(fx, "old")->updatedAt, fx.clock.now());
}

TEST_F(EditingTest, BodyUndoIsAnEditLikeAnyOtherAndForgetsTheStepsOfAReplacedBody) {
    select("old");
    state->bodyController.setValue(TextEditingValue{"Hi", TextSelection{2, 2}, TextRange{}});
    state->bodyEdited();
    state->bodyController.setSelection(TextSelection{0, 2});
    state->toggleBodyStyle(NoteStyle::italic);
    EXPECT_EQ(storedNote(fx, "old")->styledBody(), StyledBody("Hi", {1, 1}));

    fx.clock.advanceSeconds(1);
    // The steps so far are typing "Hi" and making it italic. The first undo takes the style back,
    // the second the text, and one redo brings the text back with the style step still to be
    // redone.
    state->undoBodyEdit();
    EXPECT_EQ(storedNote(fx, "old")->styledBody(), StyledBody("Hi"));
    EXPECT_EQ(storedNote(fx, "old")->updatedAt, fx.clock.now());
    // Undo also returns the selection the step was made with, so the same letters are marked
    // again.
    EXPECT_EQ(state->bodyController.selection(), (TextSelection{0, 2}));
    state->undoBodyEdit();
    EXPECT_EQ(storedNote(fx, "old")->body, "");
    state->redoBodyEdit();
    EXPECT_EQ(storedNote(fx, "old")->styledBody(), StyledBody("Hi"));
    EXPECT_TRUE(state->canRedoBodyEdit());

    // A body replaced other than through the field (a restore, say) takes its steps with it.
    NotesHomePageStateTestAccess::editNote(*state, *state->notes().indexOf("old"), [](Note& note) {
        note.body = "other";
        // The style list holds one entry for each character, five for "other".
        note.bodyStyles = {0, 0, 0, 0, 0};
    });
    // Going to another note and back loads the field anew, and this is where the changed body is
    // noticed.
    select("new");
    select("old");
    EXPECT_FALSE(state->canUndoBodyEdit());
    EXPECT_FALSE(state->canRedoBodyEdit());
    // With no steps left the call has to do nothing; an old step would write the former text over
    // the new body.
    state->undoBodyEdit();
    EXPECT_EQ(selected().body, "other");
}

TEST_F(EditingTest, EditsWithoutASelectedNoteDoNothing) {
    // The id belongs to no note, so each call below has to cope with having nothing to work on.
    state->selectNote(QStringLiteral("gone"));
    const auto notes = state->notes().all();
    const auto stored = storedPayloads(fx);
    state->titleEdited("x");
    state->bodyEdited();
    state->folderEdited("x");
    state->tagsEdited("x");
    state->togglePinned();
    state->toggleFavorite();
    state->colorChosen(1, false);
    EXPECT_EQ(state->notes().all(), notes);
    EXPECT_EQ(storedPayloads(fx), stored);
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

TEST_F(EditingTest, SyncWithoutSelectionEmptiesEveryField) {
    // Fills the title and folder fields first, so that there is something to empty.
    select("new");
    NotesHomePageStateTestAccess::clearSelection(*state);
    NotesHomePageStateTestAccess::syncControllersWithSelectedNote(*state);
    EXPECT_EQ(state->titleController.text(), "");
    EXPECT_EQ(state->bodyController.text(), "");
    EXPECT_TRUE(state->bodyController.styles().empty());
    EXPECT_EQ(state->folderController.text(), "");
    EXPECT_EQ(state->tagsController.text(), "");
}

TEST_F(EditingTest, SavesRefusedAfterAnotherInstanceWroteReportTheFailureOnceAndRecover) {
    select("old");
    // Counts both signals together. The first edit gives 2, the change and the new status; the
    // second gives 3, as the status stays failed; the third gives 5, because the status turns
    // back.
    int redraws = 0;
    QObject::connect(state.get(), &NotesHomePageState::noteChanged, [&] { ++redraws; });
    QObject::connect(state.get(), &NotesHomePageState::saveStatusChanged, [&] { ++redraws; });

    NoteStore other(fx.appFolder());
    std::vector<Json> original = other.read();
    std::vector<Json> changed = original;
    changed[0]["title"] = "Changed elsewhere";
    // The rows no longer match what the workspace last wrote, which is why its next saves are
    // refused.
    other.save(changed, AppSettings().toJson());

    state->titleEdited("First");
    EXPECT_FALSE(state->lastSaveSucceeded());
    EXPECT_EQ(redraws, 2); // the edit, then the flip of the status
    state->titleEdited("Second");
    EXPECT_EQ(redraws, 3);
    // Said once for the whole run of failures, with the reason; the status line says the rest.
    ASSERT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_TRUE(
        fx.dialogs.messages[0].startsWith("Could not save notes: another open copy of Notara changed them."));
    EXPECT_EQ(selected().title, "Second"); // the edit stays in memory
    EXPECT_EQ(storedNote(fx, "old")->title, "Changed elsewhere");

    // Once the rows are back to what this instance wrote, its saves go through again.
    AppSettings settings;
    // startWith() stored this setting, so it is written back along with the original rows.
    settings.hasCompletedOnboarding = true;
    other.save(original, settings.toJson());
    state->titleEdited("Third");
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(redraws, 5);
    EXPECT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_EQ(storedNote(fx, "old")->title, "Third");
}

TEST_F(EditingTest, ManualSaveReportsEachOutcomeOnce) {
    state->manualSave();
    EXPECT_EQ(fx.dialogs.messages, QStringList({"Notes saved."}));
    fx.dialogs.messages.clear();

    // With the store gone a manual save cannot succeed, and the message must give a reason after
    // the opening words.
    NotesHomePageStateTestAccess::closeStore(*state);
    state->manualSave();
    ASSERT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_TRUE(fx.dialogs.messages[0].startsWith("Could not save notes. "));
    EXPECT_FALSE(state->lastSaveSucceeded());
    EXPECT_FALSE(NotesHomePageStateTestAccess::saveNotes(*state));
}

TEST_F(EditingTest, AfterDisposeFailedSavesStaySilent) {
    int redraws = 0;
    QObject::connect(state.get(), &NotesHomePageState::saveStatusChanged, [&] { ++redraws; });
    state->dispose();
    // The failure still shows in the return value and in lastSaveSucceeded(); it is just no longer
    // announced by a signal or a message.
    EXPECT_FALSE(NotesHomePageStateTestAccess::saveNotes(*state));
    EXPECT_FALSE(state->lastSaveSucceeded());
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

// After a mix of edits, list changes and selections, a second instance must read exactly the
// notes held in memory: a payload kept for a note that has since changed would show here.
TEST_F(EditingTest, StoredPayloadsMatchTheNotesAfterMixedOperations) {
    select("old");
    state->titleEdited("Renamed");
    state->bodyController.setText("body text");
    state->bodyEdited();
    state->createNote();
    fx.clock.advanceSeconds(1);
    // Goes to the note just created, as createNote() selects it.
    state->tagsEdited("x, y");
    state->addChecklistItem();
    select("new");
    // Answers queued ahead for the two deletions and the emptying of the trash.
    fx.dialogs.confirmAnswers = {true, true, true};
    state->deleteSelectedNote();
    // Takes "new" out of the trash again, so emptying it further down removes "auto" alone.
    state->restoreNote("new");
    fx.clock.advanceSeconds(1);
    select("auto");
    state->togglePinned();
    state->deleteSelectedNote();
    state->emptyTrash();
    select("old");
    state->folderEdited("Work");
    state->searchController.setText("ren");
    // "ren" finds "Renamed", so the search ignores letter case and uses the edited title.
    EXPECT_EQ(ids(*state, state->visibleNotes()), QStringList({"old"}));

    // Another instance changes a note; reloading must not bring back what this instance had.
    {
        NoteStore other(fx.appFolder());
        std::vector<Json> payloads = other.read();
        payloads.front()["body"] = "changed elsewhere";
        // The styles go with the old text, one for each character, so they are cleared along with
        // it.
        payloads.front()["bodyStyles"] = Json::array();
        // Passes the stored settings back unchanged, so the notes are the only difference.
        other.save(payloads, other.readSettings().value());
    }
    // Without this reload the next save would be refused, as the rows differ from what this
    // instance wrote.
    state->loadNotes();
    select("new");
    // Edits a different note, so the save has to carry the other instance's change along unharmed.
    state->tagsEdited("z");

    std::vector<Json> expected;
    for (const Note& note : state->notes()) {
        expected.push_back(note.toJson());
    }
    EXPECT_EQ(storedPayloads(fx), expected);
    EXPECT_EQ(state->notes().front().body, "changed elsewhere");
    EXPECT_TRUE(state->lastSaveSucceeded());

    // A second start reads the same notes back.
    auto again = fx.makeState();
    again->loadNotes();
    // Compares the notes after a full trip through the database, which finds a field that is
    // written but not read back.
    EXPECT_EQ(again->notes(), state->notes());
}

} // namespace
} // namespace notara::test
