/*
 * Checks adding, editing, ticking, moving and removing checklist items on a workspace state that
 * works over a real note store. Each test starts from two saved notes with the three-item one
 * selected. The tests act through the state's own calls, then compare the list in memory with a
 * fresh read of the database. The clock is moved by hand, so new ids and update times can be
 * predicted exactly.
 */
#include "workspace_editing_support.h"

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class ChecklistTest : public ::testing::Test {
protected:
    void SetUp() override {
        Note listed = sampleNote(fx, "listed", "Listed");
        listed.checklistItems = {{"1", "one", false}, {"2", "two", true}, {"3", "three", false}};
        state = startWith(fx, {sampleNote(fx, "plain", "Plain", -1), listed});
        state->selectNote("listed");
        // Moves past the times written above, so an edit that renews updatedAt can be told from
        // one that leaves it.
        fx.clock.advanceSeconds(60);
    }
    // Refers into the selected note itself: a note must be selected, and a value needed after an
    // edit has to be copied out first.
    const std::vector<ChecklistItem>& items() { return state->selectedNote()->checklistItems; }
    QStringList itemIds() {
        QStringList result;
        for (const ChecklistItem& item : items()) {
            result.append(item.id);
        }
        return result;
    }
    // The item list a second instance would read for the selected note.
    std::vector<ChecklistItem> storedItems() {
        return storedNote(fx, state->selectedNoteId().value())->checklistItems;
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(ChecklistTest, AddingAppendsAnEmptyUntickedItemAndTakesNoFocus) {
    state->selectNote("plain");
    int focusRequests = 0;
    QObject::connect(&state->bodyFocusNode, &FocusHandle::focusRequested, [&] { ++focusRequests; });
    QObject::connect(&state->titleFocusNode, &FocusHandle::focusRequested, [&] { ++focusRequests; });
    state->addChecklistItem();
    const std::vector<ChecklistItem> expected{{microsecondIdentifier(fx.clock.now()), "", false}};
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(storedItems(), expected);
    EXPECT_EQ(state->selectedNote()->updatedAt, fx.clock.now());
    EXPECT_EQ(focusRequests, 0);
}

// The clock stands still between the two additions, as it may within one of its ticks.
TEST_F(ChecklistTest, ItemsAddedWithinOneClockTickGetDistinctIds) {
    state->selectNote("plain");
    state->addChecklistItem();
    state->addChecklistItem();
    const QString first = microsecondIdentifier(fx.clock.now());
    // The clock's own reading is taken by the first item, so the second gets that reading plus
    // one: at 1000 its id would be 1001.
    const QString second = QString::number(fx.clock.now().microsecondsSinceEpoch() + 1);
    EXPECT_EQ(itemIds(), (QStringList{first, second}));
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedItems(), items());
}

TEST_F(ChecklistTest, EditingAndTickingKeepPositionAndTheOtherValue) {
    const ChecklistItem second = items()[1];
    // A value passed as nullopt is left alone, so the item stays ticked through both text edits.
    state->updateChecklistItem(second.id, QStringLiteral(" tw"), std::nullopt);
    state->updateChecklistItem(second.id, QStringLiteral(" two "), std::nullopt);
    EXPECT_EQ(items()[1], (ChecklistItem{"2", " two ", true}));
    state->updateChecklistItem(items()[0].id, std::nullopt, true);
    const std::vector<ChecklistItem> expected{
        {"1", "one", true}, {"2", " two ", true}, {"3", "three", false}};
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(storedItems(), expected);
}

// The target index counts positions once the item has been taken out: moving 0 to 2 leaves {2, 3}
// and puts 1 back at index 2, the end. If it meant "before the old index 2", the move 1 to 2 would
// change nothing.
TEST_F(ChecklistTest, ReorderMovesToTheIndexAfterTheMove) {
    struct Case {
        int from;
        int to;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {0, 2, {"2", "3", "1"}},
        {2, 0, {"3", "1", "2"}},
        {1, 2, {"1", "3", "2"}},
    };
    for (const Case& c : cases) {
        SetUp(); // a new start from the three stored items
        state->reorderChecklistItem(c.from, c.to);
        EXPECT_EQ(itemIds(), c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(storedItems(), items());
    }
}

TEST_F(ChecklistTest, ReorderOutsideTheListChangesAndSavesNothing) {
    const Note before = *state->selectedNote();
    const auto stored = storedPayloads(fx);
    // With three items both arguments run from 0 to 2, so 3 is refused as a target too.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 3}, {3, 0}, {0, -1}}) {
        state->reorderChecklistItem(from, to);
    }
    EXPECT_EQ(*state->selectedNote(), before);
    EXPECT_EQ(storedPayloads(fx), stored);
}

TEST_F(ChecklistTest, RemovingDropsEveryItemWithTheIdAndAnAbsentItemStillSaves) {
    const ChecklistItem first = items()[0];
    state->deleteChecklistItem(first.id);
    EXPECT_EQ(itemIds(), QStringList({"2", "3"}));

    // The clock step makes the second call visible: no item goes, yet the note's time is renewed
    // and saved.
    fx.clock.advanceSeconds(5);
    state->deleteChecklistItem(first.id);
    EXPECT_EQ(itemIds(), QStringList({"2", "3"}));
    EXPECT_EQ(state->selectedNote()->updatedAt, fx.clock.now());
    EXPECT_EQ(storedNote(fx, "listed")->updatedAt, fx.clock.now());
}

TEST_F(ChecklistTest, NothingHappensWithoutASelectedNote) {
    NotesHomePageStateTestAccess::clearSelection(*state);
    const auto notes = state->notes().all();
    const auto stored = storedPayloads(fx);
    state->addChecklistItem();
    state->updateChecklistItem(QStringLiteral("1"), QStringLiteral("x"), true);
    state->deleteChecklistItem(QStringLiteral("1"));
    state->reorderChecklistItem(0, 1);
    state->handleChecklistReorderStart(0);
    EXPECT_EQ(state->notes().all(), notes);
    EXPECT_EQ(storedPayloads(fx), stored);
}

} // namespace
} // namespace notara::test
