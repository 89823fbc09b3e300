/*
 * Follows notes into the trash, back out of it and to their final removal. Deleting only marks a
 * note with the clock's time and unpins it; restoring clears the mark, while emptying the trash or
 * starting after the retention time removes the note from the store. The tests queue answers for
 * the confirmation dialogs before each action, move the fixture's clock by hand, and compare the
 * page's notes with the stored ones. The retention tests work with deletion dates placed around
 * the seven-day limit.
 */
#include "workspace_editing_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace notara::test {
namespace {

// Times are counted in microseconds: 3,600 seconds times 1,000,000. The value does not fit in 32
// bits.
constexpr std::int64_t kHour = 3'600'000'000;
constexpr std::int64_t kDay = 24 * kHour;

// A negative shift gives an earlier time. The sum is plain 64-bit arithmetic, so the time must not
// lie near the ends of the range.
DateTime shifted(const DateTime& time, std::int64_t microseconds) {
    return DateTime::fromMicrosecondsSinceEpoch(time.microsecondsSinceEpoch() + microseconds);
}

class TrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        Note pinned = sampleNote(fx, "pinned", "Pinned", 1);
        pinned.isPinned = true;
        // The last argument sets the age, higher being newer. The active order is therefore
        // pinned, a, b, and a becomes first once the pinned note is gone.
        state = startWith(fx, {sampleNote(fx, "a", "Alpha", 3), pinned, sampleNote(fx, "b", "Beta", 2)});
        // Moves the clock on from the moment of loading, so a deletion gets a time of its own.
        fx.clock.advanceSeconds(3600);
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(TrashTest, DeletingAsksThenTrashesUnpinsAndSelectsTheFirstActiveNote) {
    state->selectNote("pinned");
    const DateTime updated = state->selectedNote()->updatedAt;
    fx.dialogs.confirmAnswers = {true};
    state->deleteSelectedNote();

    ASSERT_EQ(fx.dialogs.confirms.size(), 1u);
    const ConfirmRequest& request = fx.dialogs.confirms.front();
    EXPECT_EQ(request.title, "Delete note");
    EXPECT_EQ(request.body, AppStrings("en").deleteConfirmBody("Pinned"));
    EXPECT_EQ(request.cancelLabel, "Cancel");
    EXPECT_EQ(request.confirmLabel, "Delete");

    // Trashing marks the note where it stands, so it is still the second one in the list as
    // loaded.
    const Note& trashed = state->notes()[1];
    ASSERT_EQ(trashed.id, "pinned");
    EXPECT_EQ(trashed.deletedAt, fx.clock.now());
    EXPECT_FALSE(trashed.isPinned);
    // Deleting does not count as an edit; a restore, in contrast, sets this time anew.
    EXPECT_EQ(trashed.updatedAt, updated);
    EXPECT_FALSE(state->isShowingMobileDetail());
    EXPECT_EQ(state->selectedNoteId(), "a");
    EXPECT_EQ(state->titleController.text(), "Alpha");
    EXPECT_EQ(storedNote(fx, "pinned"), trashed);
}

TEST_F(TrashTest, RestoredPinnedNoteComesBackUnpinnedAtTheTopOfTheUnpinnedGroup) {
    Note otherPinned = sampleNote(fx, "keep", "Keep", 0);
    otherPinned.isPinned = true;
    // The new state is built completely before the assignment destroys the one from SetUp.
    state = startWith(fx, {sampleNote(fx, "a", "Alpha", -3), otherPinned, sampleNote(fx, "old", "Old", -5)});
    // Pin the oldest note, then delete it.
    state->selectNote("old");
    state->togglePinned();
    fx.dialogs.confirmAnswers = {true};
    state->deleteSelectedNote();
    // Starts from the trash view, so that the check below shows the restore leaving it.
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);
    fx.clock.advanceSeconds(60);

    state->restoreNote("old");
    EXPECT_EQ(fx.dialogs.confirms.size(), 1u); // no question for a restore
    const Note& restored = *state->selectedNote();
    EXPECT_EQ(restored.id, "old");
    EXPECT_FALSE(restored.deletedAt.has_value());
    EXPECT_FALSE(restored.isPinned);
    EXPECT_EQ(restored.updatedAt, fx.clock.now());
    EXPECT_FALSE(state->isShowingTrash());
    EXPECT_TRUE(state->isShowingMobileDetail());
    EXPECT_EQ(state->titleController.text(), "Old");
    // The restore time makes "old" newer than "a", although it began as the older of the two (-5
    // against -3). The pinned note stays above both.
    EXPECT_EQ(ids(NotesHomePageStateTestAccess::sortedActiveNotes(*state)),
              QStringList({"keep", "old", "a"}));
    EXPECT_EQ(storedNote(fx, "old"), restored);
}

TEST_F(TrashTest, DeletingTheOnlyNoteLeavesNoSelection) {
    WorkspaceFixture single;
    auto only = startWith(single, {sampleNote(single, "only", "Only")});
    single.dialogs.confirmAnswers = {true};
    only->deleteSelectedNote();
    EXPECT_FALSE(only->selectedNoteId().has_value());
    EXPECT_EQ(only->selectedNote(), nullptr);
    EXPECT_EQ(only->titleController.text(), "");
    // The deleted note is still in the store, carrying its deletion date.
    EXPECT_TRUE(storedNote(single, "only")->deletedAt.has_value());
}

TEST_F(TrashTest, CancellingEitherDialogChangesAndSavesNothing) {
    state->selectNote("a");
    // One note goes to the trash first, so that emptying has something to ask about.
    fx.dialogs.confirmAnswers = {true};
    state->deleteSelectedNote();
    const auto notes = state->notes().all();
    const auto stored = storedPayloads(fx);
    const auto selection = state->selectedNoteId();

    // One refusal for the deletion and one for emptying the trash.
    fx.dialogs.confirmAnswers = {false, false};
    state->deleteSelectedNote();
    state->emptyTrash();
    EXPECT_EQ(state->notes().all(), notes);
    EXPECT_EQ(state->selectedNoteId(), selection);
    EXPECT_EQ(storedPayloads(fx), stored);

    NotesHomePageStateTestAccess::clearSelection(*state);
    state->deleteSelectedNote(); // nothing selected: not even a question
    // One question from the preparation and two that were refused; the call without a selection
    // added none.
    EXPECT_EQ(fx.dialogs.confirms.size(), 3u);
}

TEST_F(TrashTest, EmptyingTheTrashRemovesTrashedNotesAndSelectsTheFirstActiveNote) {
    NotesHomePageStateTestAccess::settings(*state).languageCode = "ko";
    state->selectNote("b");
    // Two deletions and the emptying each take one answer.
    fx.dialogs.confirmAnswers = {true, true, true};
    state->deleteSelectedNote();
    // Gives the two deletions different times: a is deleted later and so is listed first.
    fx.clock.advanceSeconds(1);
    state->selectNote("a");
    state->deleteSelectedNote();
    EXPECT_EQ(ids(state->trashNotes()), QStringList({"a", "b"}));
    // Selects a trashed note, so that emptying removes the selected note and has to choose
    // another.
    state->selectNote("a");
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);

    state->emptyTrash();
    const ConfirmRequest& request = fx.dialogs.confirms.back();
    const AppStrings korean("ko");
    EXPECT_EQ(request.title, korean.emptyTrashConfirmTitle());
    EXPECT_EQ(request.body, korean.emptyTrashConfirmBody());
    EXPECT_EQ(request.cancelLabel, "취소");
    EXPECT_EQ(request.confirmLabel, "비우기");
    EXPECT_EQ(state->notes().size(), 1u);
    EXPECT_EQ(state->selectedNoteId(), "pinned");
    EXPECT_TRUE(state->isShowingTrash());
    EXPECT_TRUE(state->trashNotes().empty());
    const auto stored = storedPayloads(fx);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().at("id"), "pinned");
}

TEST(Retention, WholeDaysOfElapsedTimeDecideDaysLeftAndPurge) {
    struct Case {
        std::int64_t deletedAgo;
        int daysLeft;
        bool purge;
    };
    // The days left are 7 minus the whole days elapsed, rounded toward zero. 6 days and 23 hours
    // count as 6, leaving 1; exactly 7 days leave 0 and the note is purged. Rounding also goes
    // toward zero for dates in the future: one hour ahead still gives 7, not 8, and two days and
    // one hour ahead give 9, not 10.
    const std::vector<Case> cases = {
        {0, 7, false},
        {9 * kHour, 7, false},
        {6 * kDay + 23 * kHour, 1, false},
        {7 * kDay - 1, 1, false},
        {7 * kDay, 0, true},
        {8 * kDay, -1, true},
        {-kHour, 7, false},
        {-(2 * kDay + kHour), 9, false},
    };
    WorkspaceFixture fx;
    auto state = startWith(fx, {});
    for (const Case& c : cases) {
        Note note = sampleNote(fx, "n", "N");
        note.deletedAt = shifted(fx.clock.now(), -c.deletedAgo);
        EXPECT_EQ(state->daysLeft(note), c.daysLeft) << c.deletedAgo;
        EXPECT_EQ(NotesHomePageStateTestAccess::shouldPermanentlyDelete(*state, note), c.purge)
            << c.deletedAgo;
    }
    // A note without a deletion date has nothing to count from and is kept.
    EXPECT_FALSE(
        NotesHomePageStateTestAccess::shouldPermanentlyDelete(*state, sampleNote(fx, "active", "A")));

    // A stored date may lie at the far end of the range, where the span to it passes 64 bits.
    Note ancient = sampleNote(fx, "n", "N");
    // With a clock after 1970, now minus this value is more than 2^63 - 1. A wrapped difference
    // would be negative, and the note would look as if it were deleted in the future and be kept.
    ancient.deletedAt = DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(NotesHomePageStateTestAccess::shouldPermanentlyDelete(*state, ancient));
    EXPECT_LT(state->daysLeft(ancient), 0);
}

TEST(Retention, TheNextStartRemovesOnlyExpiredNotes) {
    WorkspaceFixture fx;
    Note almost = sampleNote(fx, "almost", "Almost");
    almost.deletedAt = shifted(fx.clock.now(), -(6 * kDay + 23 * kHour));
    Note expired = sampleNote(fx, "expired", "Expired");
    // Exactly seven days is already expired; the limit itself belongs to the purge.
    expired.deletedAt = shifted(fx.clock.now(), -7 * kDay);
    Note future = sampleNote(fx, "future", "Future");
    future.deletedAt = shifted(fx.clock.now(), 30 * kDay);
    auto state = startWith(fx, {almost, expired, future});
    // The later deletion date comes first. The note dated 30 days ahead is kept, as its elapsed
    // time is negative.
    EXPECT_EQ(ids(state->trashNotes()), QStringList({"future", "almost"}));
    // The purge during loading reaches the store as well, not just the list in memory.
    EXPECT_EQ(storedPayloads(fx).size(), 2u);
}

} // namespace
} // namespace notara::test
