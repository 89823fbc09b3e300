#include "workspace_editing_support.h"

#include <gtest/gtest.h>

namespace notara::test {
namespace {

TEST(SortNotes, PinnedThenFavouritesThenMostRecentlyUpdated) {
    WorkspaceFixture fx;
    Note pinnedOld = sampleNote(fx, "pinned", "P", 1);
    pinnedOld.isPinned = true;
    Note favouriteNew = sampleNote(fx, "favourite", "F", 5);
    favouriteNew.isFavorite = true;
    Note newest = sampleNote(fx, "newest", "N", 9);
    Note plain = sampleNote(fx, "plain", "L", 3);
    // Microseconds decide between otherwise equal notes.
    Note plainLater = plain;
    plainLater.id = "plain-later";
    plainLater.updatedAt = DateTime::fromMicrosecondsSinceEpoch(plain.updatedAt.microsecondsSinceEpoch() + 1);

    const std::vector<const Note*> input{&plain, &newest, &favouriteNew, &plainLater, &pinnedOld};
    EXPECT_EQ(ids(NotesHomePageState::sortNotes(input)),
              QStringList({"pinned", "favourite", "newest", "plain-later", "plain"}));
    EXPECT_EQ(input.front(), &plain);
}

class QueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Note trashed = sampleNote(fx, "trashed", "plan in trash", 9, "", "Trash folder", {"Gone"});
        trashed.deletedAt = fx.clock.now();
        state = startWith(fx, {
                                  sampleNote(fx, "body", "Groceries", 4, "Buy a PLANT"),
                                  sampleNote(fx, "tagged", "Meeting", 3, "", " Work ", {"Work", "urgent"}),
                                  sampleNote(fx, "split", "ab", 2, "cd", "zeta", {"alpha"}),
                                  sampleNote(fx, "folder", "Trip", 1, "", "Work", {" urgent "}),
                                  trashed,
                              });
    }
    QStringList visible() { return ids(state->visibleNotes()); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(QueriesTest, SearchIsATrimmedCaseInsensitiveSubstringOfAnyField) {
    struct Case {
        QString query;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"", {"body", "tagged", "split", "folder"}},
        {"   ", {"body", "tagged", "split", "folder"}},
        {"  PLAN ", {"body"}},
        {"wo", {"tagged", "folder"}},
        {"RGEN", {"tagged", "folder"}},
        {"ZET", {"split"}},
        {"alph", {"split"}},
        {"bc", {}},   // never across two fields
        {"gone", {}}, // the trash is not searched
    };
    for (const Case& c : cases) {
        state->searchController.setText(c.query);
        EXPECT_EQ(visible(), c.expected) << c.query.toStdString();
    }
}

TEST_F(QueriesTest, TypingAndErasingGiveWhatAFreshSearchGives) {
    const QStringList typed = {"t", "tr", "tri", "trip", "tri", "t", "", "r", "ri", "rip"};
    for (const QString& query : typed) {
        state->searchController.setText(query);
        const QStringList incremental = visible();
        auto fresh = fx.makeState();
        fresh->loadNotes();
        fresh->searchController.setText(query);
        EXPECT_EQ(incremental, ids(fresh->visibleNotes())) << query.toStdString();
    }
}

TEST_F(QueriesTest, AnEditShowsInTheNextSearch) {
    state->searchController.setText("tri");
    EXPECT_EQ(visible(), QStringList({"folder"}));
    state->selectNote("body");
    state->bodyController.setText("a trivial body");
    state->bodyEdited();
    state->searchController.setText("triv");
    EXPECT_EQ(visible(), QStringList({"body"}));
    state->selectNote("folder");
    state->titleEdited("Tour");
    state->searchController.setText("tri");
    EXPECT_EQ(visible(), QStringList({"body"}));
}

TEST_F(QueriesTest, FolderAndTagFiltersCompareExactly) {
    struct Case {
        QString folder;
        QString tag;
        QString query;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"Work", kAllFilter, "", {"folder"}}, // ' Work ' is not 'Work'
        {" Work ", kAllFilter, "", {"tagged"}},
        {kAllFilter, "urgent", "", {"tagged"}},
        {kAllFilter, "Work", "", {"tagged"}},
        {kAllFilter, "work", "", {}},
        {"Work", "urgent", "", {}},
        {"Gone folder", kAllFilter, "", {}},
        {kAllFilter, "alpha", "ab", {"split"}},
        {kAllFilter, "alpha", "abc", {}},
    };
    for (const Case& c : cases) {
        state->selectedFolder = c.folder;
        state->selectedTag = c.tag;
        state->searchController.setText(c.query);
        EXPECT_EQ(visible(), c.expected) << c.folder.toStdString() << " / " << c.tag.toStdString();
    }
}

TEST_F(QueriesTest, TheTrashViewListsTheTrashUnfiltered) {
    state->isShowingTrash = true;
    state->searchController.setText("nothing matches this");
    state->selectedFolder = "Work";
    EXPECT_EQ(visible(), QStringList({"trashed"}));
}

TEST_F(QueriesTest, FolderAndTagChoicesComeFromActiveNotesTrimmedAndSorted) {
    EXPECT_EQ(state->folders(), QStringList({kAllFilter, "Personal", "Work", "zeta"}));
    EXPECT_EQ(state->tags(), QStringList({kAllFilter, "Work", "alpha", "urgent"}));

    WorkspaceFixture empty;
    auto none = startWith(empty, {});
    EXPECT_EQ(none->folders(), QStringList({kAllFilter}));
    EXPECT_EQ(none->tags(), QStringList({kAllFilter}));
    EXPECT_TRUE(none->visibleNotes().empty());
    EXPECT_EQ(none->selectedNote(), nullptr);
}

TEST_F(QueriesTest, SelectingLoadsTheEditorWithoutSaving) {
    const auto stored = storedPayloads(fx);
    state->isShowingMobileDetail = false;
    state->selectNote("tagged");
    EXPECT_TRUE(state->isShowingMobileDetail);
    EXPECT_EQ(state->titleController.text(), "Meeting");
    EXPECT_EQ(state->folderController.text(), " Work ");
    EXPECT_EQ(state->tagsController.text(), "Work, urgent");
    EXPECT_EQ(state->selectedNote()->updatedAt, storedNote(fx, "tagged")->updatedAt);
    EXPECT_EQ(storedPayloads(fx), stored);

    state->selectNote("trashed");
    EXPECT_EQ(state->selectedNote()->id, "trashed");
    state->selectNote("missing");
    EXPECT_EQ(state->selectedNote(), nullptr);
    EXPECT_EQ(state->titleController.text(), "");
}

TEST(ParseTags, SplitsTrimsDropsEmptiesAndKeepsFirstOccurrences) {
    struct Case {
        QString text;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {" a, ,b,a ,c", {"a", "b", "c"}}, {"", {}}, {",,", {}}, {"Work, work", {"Work", "work"}},
        {"a, b, a", {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotesHomePageState::parseTags(c.text), c.expected) << c.text.toStdString();
    }
}

} // namespace
} // namespace notara::test
