/*
 * Checks which notes the page lists, in what order, and what views hear when the list changes.
 * Notes are stored and loaded through a fixture, the search text, folder, tag and trash mode are
 * set on the state, and visibleNotes() answers with positions in notes(), which are turned into
 * ids for comparison. Many tests concern results carried over from one search or edit to the next,
 * and hold them against a newly loaded state, a repeated search or a full sort. A newly loaded
 * state knows only what was stored, so its search text has to be set again.
 */
#include "workspace_editing_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace notara::test {
namespace {

// The ages run against the expected order, so each rank has to beat a later date: the pinned note
// has 1, the favourite 5 and the newest 9, yet they come out in that order.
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
    // One microsecond later is the smallest difference a date can hold here, and it must put this
    // note before its copy.
    plainLater.updatedAt = DateTime::fromMicrosecondsSinceEpoch(plain.updatedAt.microsecondsSinceEpoch() + 1);

    const std::vector<const Note*> input{&plain, &newest, &favouriteNew, &plainLater, &pinnedOld};
    EXPECT_EQ(ids(NotesHomePageStateTestAccess::sortNotes(input)),
              QStringList({"pinned", "favourite", "newest", "plain-later", "plain"}));
    // The input still begins with the plain note, so sorting hands back a new list and leaves the
    // caller's alone.
    EXPECT_EQ(input.front(), &plain);
}

// Holds four active notes, listed as body, tagged, split, folder by falling date, and one in the
// trash with the latest date of all. Their texts are the edge cases of the tests below: a folder
// with blanks around it, a tag with blanks, and ab and cd in neighbouring fields.
class QueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Note trashed = sampleNote(fx, "trashed", "plan in trash", 9, "", "Trash folder", {"Gone"});
        // Trashed at the fixture's present time, so the purge at loading doesn't remove it.
        trashed.deletedAt = fx.clock.now();
        state = startWith(fx, {
                                  sampleNote(fx, "body", "Groceries", 4, "Buy a PLANT"),
                                  sampleNote(fx, "tagged", "Meeting", 3, "", " Work ", {"Work", "urgent"}),
                                  sampleNote(fx, "split", "ab", 2, "cd", "zeta", {"alpha"}),
                                  sampleNote(fx, "folder", "Trip", 1, "", "Work", {" urgent "}),
                                  trashed,
                              });
    }
    QStringList visible() { return ids(*state, state->visibleNotes()); }

    // Declared before the state, and so destroyed after it: the state goes while the folders and
    // dialogs it works with still exist.
    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

// PLAN with blanks around it is trimmed and lowered, and then found inside PLANT; the trashed
// note's title holds plan too and must stay out. The query wo finds the folder with blanks and the
// one without, because a search looks for a part of the text where a filter wants the whole.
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
        // The cases share one state, so each query also follows the result of the one before it.
        state->searchController.setText(c.query);
        EXPECT_EQ(visible(), c.expected) << c.query.toStdString();
    }
}

TEST_F(QueriesTest, TypingAndErasingGiveWhatAFreshSearchGives) {
    const QStringList typed = {"t", "tr", "tri", "trip", "tri", "t", "", "r", "ri", "rip"};
    // The steps narrow a search, widen it again, clear it, and start over with another letter. A
    // result reused from the step before would be too small after an erased letter and unrelated
    // after the jump to r.
    for (const QString& query : typed) {
        state->searchController.setText(query);
        const QStringList incremental = visible();
        // Loads the same stored notes into a state that has never searched, so it has no earlier
        // result to build on. This works because the test edits nothing.
        auto fresh = fx.makeState();
        fresh->loadNotes();
        fresh->searchController.setText(query);
        EXPECT_EQ(incremental, ids(*fresh, fresh->visibleNotes())) << query.toStdString();
    }
}

// The query triv extends tri, whose result was the folder note alone. Narrowing that old result
// would miss the body note, which gained the text in between, so the edit has to reach what the
// search keeps.
TEST_F(QueriesTest, AnEditShowsInTheNextSearch) {
    state->searchController.setText("tri");
    EXPECT_EQ(visible(), QStringList({"folder"}));
    state->selectNote("body");
    state->bodyController.setText("a trivial body");
    // bodyEdited() is given no text, so the controller must be set before it. titleEdited() gets
    // its text as an argument.
    state->bodyEdited();
    state->searchController.setText("triv");
    EXPECT_EQ(visible(), QStringList({"body"}));
    state->selectNote("folder");
    state->titleEdited("Tour");
    state->searchController.setText("tri");
    EXPECT_EQ(visible(), QStringList({"body"}));
}

// While a search is shown, an edit updates the listed notes from the last result and the edited
// note alone; the list must be what a search from scratch gives, in and out and in order.
TEST_F(QueriesTest, EditsWhileSearchingListWhatAFreshSearchLists) {
    // Searches from scratch within the same state: neither query extends the other, so going to
    // one that matches nothing and back leaves no earlier result to narrow. The state's own search
    // text is put back before the list is read.
    const auto fresh = [this] {
        const QString query = state->searchController.text();
        state->searchController.setText("no note holds this");
        state->searchController.setText(query);
        return visible();
    };
    // The edits run in this order and build on each other: tagged can stop matching only because
    // the second entry made it match, and split goes to the trash after the first put it in the
    // list.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"an unlisted note starts matching",
         [this] {
             state->selectNote("split");
             state->bodyController.setText("a trip");
             state->bodyEdited();
         }},
        {"another one, by its title", [this] { state->selectNote("tagged"), state->titleEdited("Trial"); }},
        {"a listed note moves to the top", [this] { state->selectNote("folder"), state->togglePinned(); }},
        {"a listed note stops matching", [this] { state->selectNote("tagged"), state->titleEdited("Tour"); }},
        {"a listed note goes to the trash",
         [this] {
             fx.dialogs.confirmAnswers = {true};
             state->selectNote("split");
             state->deleteSelectedNote();
         }},
        {"a new note", [this] { state->createNote(); }},
    };
    state->searchController.setText("tr");
    EXPECT_EQ(visible(), QStringList({"folder"}));
    QStringList seen;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Moves the clock so that each edit gets a later time than the one before, which lets it
        // change the order as well as the matches.
        fx.clock.advanceSeconds(60);
        edit();
        // Has to be read before fresh() runs, since that searches again and replaces the list
        // under test.
        const QStringList shown = visible();
        EXPECT_EQ(shown, fresh());
        seen.append(shown.join(","));
    }
    // The edits did move notes in, up and out.
    EXPECT_EQ(seen, QStringList({"folder,split", "tagged,folder,split", "folder,tagged,split", "folder,split",
                                 "folder", "folder"}));
}

// The first search after loading reads most notes straight from their fields, without lowering
// them, and skips the notes whose gathered units lack one of the query's when the search was prepared
// ahead (in a single step or in slices); whatever the characters, it lists what a search through
// each note's lowered text lists.
void expectFirstSearchListsWhatTheLoweredTextsGive(std::optional<std::size_t> preparedSlice) {
    WorkspaceFixture fx;
    const auto startWithNotes = startWith(
        fx,
        {
            sampleNote(fx, "ascii", "Weekly PLANNING", 1, "Start with the Most important task"),
            sampleNote(fx, "kelvin", QStringLiteral("\u212A2 climbing"), 2),
            sampleNote(fx, "dotted", QStringLiteral("\u0130stanbul trip"), 3),
            sampleNote(fx, "decomposed", QString("Caf\u00e9").normalized(QString::NormalizationForm_D), 4),
            sampleNote(fx, "greek", QStringLiteral("\u039f\u0394\u039f\u03a3 \u03c2"), 5),
            sampleNote(fx, "korean", "회의 일정", 6, "Plan 한국"),
            sampleNote(fx, "deseret", QStringLiteral("\U00010400 deseret"), 7),
            sampleNote(fx, "tagged", "t", 8, "", "Work", {"URGENT", "K"}),
            // '"' and '>' share a unit bit; digits and letters each have their own.
            sampleNote(fx, "quoted", "say \"9\"", 9, "< 0 >"),
        });
    // Chosen for characters that change when lowered. The Kelvin sign becomes an ordinary k, so K2
    // must find that title; the Deseret capital U+10400 becomes U+10428, each of them two UTF-16
    // units; a capital sigma becomes U+03C3 while the final sigma U+03C2 stays itself. Others,
    // such as z, lead to notes that don't hold them.
    const QStringList queries = {"plan",    "k",      "K2",     "stanbul", "i",    "caf\u00e9", "cafe",
                                 "e",       "\u03c3", "\u03c2", "회의",    "한국", "ㅎ",        "\U00010428",
                                 "deseret", "urgent", "work",   "ng t",    "x",    "ing",       ">",
                                 "\"",      "\"9\"",  "9",      "0 >",     "z",    "-"};
    for (const QString& query : queries) {
        // A new state for each query, because only the first search after loading takes the path
        // under test.
        auto fresh = fx.makeState();
        fresh->loadNotes();
        if (preparedSlice) {
            // prepareSearch() does one slice and returns true once nothing is left, so the empty
            // loop carries it to the end.
            while (!fresh->prepareSearch(*preparedSlice)) {
            }
        }
        // The caret is at the end and nothing is being composed. One value feeds both the expected
        // list and the state, so they can't differ in how the query is read.
        const TextEditingValue field{query, TextSelection::collapsed(int(query.size())), TextRange{}};
        const SearchQuery search = SearchQuery::fromField(field);
        QStringList expected;
        // Walks the notes in display order, so the comparison below covers the order as well as
        // the matches.
        for (const Note* note : NotesHomePageStateTestAccess::sortedActiveNotes(*fresh)) {
            // The null character between fields keeps a query from matching the end of one and the
            // start of the next, since no query here contains it.
            QString lowered = note->title.toLower() + QChar(u'\0') + note->body.toLower() + QChar(u'\0') +
                              note->folder.toLower();
            for (const QString& tag : note->tags) {
                lowered += QChar(u'\0') + tag.toLower();
            }
            if (search.matches(lowered)) {
                expected.append(note->id);
            }
        }
        fresh->searchController.setValue(field);
        EXPECT_EQ(ids(*fresh, fresh->visibleNotes()), expected) << query.toStdString();
    }
}

TEST(FirstSearch, ListsWhatTheLoweredTextsGive) {
    expectFirstSearchListsWhatTheLoweredTextsGive(std::nullopt);
}

TEST(FirstSearch, PreparedAheadListsWhatTheLoweredTextsGive) {
    // The largest possible slice first, then a slice of three, so that both ways of preparing have
    // to give the same lists.
    expectFirstSearchListsWhatTheLoweredTextsGive(std::numeric_limits<std::size_t>::max());
    expectFirstSearchListsWhatTheLoweredTextsGive(3);
}

// What was gathered for searching belongs to the note as it was: an edit, a new note and a
// reloaded list are found by their new text.
TEST_F(QueriesTest, APreparedSearchFollowsEditsAndNewNotes) {
    // Prepared before any edit, when no note holds quiz, so what was gathered would rule out the
    // body note if the edit didn't renew it.
    while (!state->prepareSearch(2)) {
    }
    state->searchController.setText("quiz");
    EXPECT_EQ(visible(), QStringList());
    state->selectNote("body");
    state->bodyController.setText("a quiz");
    state->bodyEdited();
    state->searchController.setText("quiz");
    EXPECT_EQ(visible(), QStringList({"body"}));
    // Clearing the search first makes the next edit happen with no query shown, unlike the edit
    // above, which was made while quiz was being searched.
    state->searchController.setText("");
    state->bodyController.setText("no longer");
    state->bodyEdited();
    state->searchController.setText("quiz");
    EXPECT_EQ(visible(), QStringList());

    state->searchController.setText("");
    state->createNote();
    state->titleEdited("Quiz night");
    state->searchController.setText("quiz");
    // Counts the matches, since the id of a new note isn't known here. The body note no longer
    // holds the word, so the one match is the new note.
    EXPECT_EQ(visible().size(), 1);
}

// The dates fall from 7 to 1, so matches are listed in the order written here. The river note is
// stored as separate letters and must be found like the composed ones.
class KoreanQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(
            fx, {
                    sampleNote(fx, "korea", "한국어 공부", 7),
                    sampleNote(fx, "hana", "하나 둘", 6),
                    sampleNote(fx, "meeting", "주간 회의", 5, "회의 일정 정리"),
                    sampleNote(fx, "chicken", "저녁", 4, "닭갈비 맛집"),
                    sampleNote(fx, "egg", "아침", 3, "", "달걀"),
                    sampleNote(fx, "river", QString("한강 산책").normalized(QString::NormalizationForm_D), 2),
                    sampleNote(fx, "latin", "Plan B", 1),
                });
    }
    // One state of the search field while typing. The same text with and without a composing range
    // can give different lists, so the range is part of the step.
    struct Step {
        QString text;
        // Where the input method's composing range starts; it runs to the end. -1: nothing composed.
        int composingFrom;
        QStringList expected;
    };
    // Puts the caret at the end and turns -1 into an empty range, which is how a field looks once
    // its text is committed.
    static TextEditingValue fieldValue(const Step& step) {
        const int end = int(step.text.size());
        return TextEditingValue{step.text, TextSelection::collapsed(end),
                                step.composingFrom < 0 ? TextRange{} : TextRange{step.composingFrom, end}};
    }
    // Types the steps one after another; each list must also be what a fresh search gives.
    void typeSteps(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            state->searchController.setValue(fieldValue(step));
            EXPECT_EQ(ids(*state, state->visibleNotes()), step.expected) << step.text.toStdString();
            auto fresh = fx.makeState();
            fresh->loadNotes();
            fresh->searchController.setValue(fieldValue(step));
            EXPECT_EQ(ids(*fresh, fresh->visibleNotes()), step.expected) << step.text.toStdString();
        }
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

// A syllable being composed stands for what it may still become, so its last consonant may move on
// to the next one. Once 한 is fixed and ㄱ is begun, 하나 drops out and 한국 and 한강 stay. The last step
// repeats 닭 with nothing composed: the text is the same, yet 달걀 no longer matches, so a change of
// the range alone has to search again.
TEST_F(KoreanQueriesTest, TheListFollowsASyllableBeingComposed) {
    typeSteps({
        {"ㅎ", 0, {"korea", "hana", "meeting", "river"}},
        {"하", 0, {"korea", "hana", "river"}},
        {"한", 0, {"korea", "hana", "river"}}, // 한 may still become 하나
        {"한ㄱ", 1, {"korea", "river"}},
        {"한구", 1, {"korea"}},
        {"한국", 1, {"korea"}},
        {"한국", -1, {"korea"}},
        {"", -1, {"korea", "hana", "meeting", "chicken", "egg", "river", "latin"}},
        {"ㄷ", 0, {"hana", "chicken", "egg"}},
        {"다", 0, {"chicken", "egg"}},
        {"달", 0, {"chicken", "egg"}},
        {"닭", 0, {"chicken", "egg"}}, // 닭 may still become 달가…
        {"달갸", 1, {"egg"}},
        {"달걀", 1, {"egg"}},
        {"닭", -1, {"chicken"}},
    });
}

// Nothing is being composed here. A lone consonant stands for a syllable that begins with it: ㅎㄱ
// finds 한국 and 한강, and ㄷㄱㅂ finds 닭갈비 but not 달걀. Whole syllables and consonants can be mixed, as
// in 회의 ㅇㅈ for 회의 일정.
TEST_F(KoreanQueriesTest, InitialConsonantsMixedAndDecomposedQueries) {
    typeSteps({
        {"ㅎㄱ", -1, {"korea", "river"}},
        {"ㅎㄱㅇ", -1, {"korea"}},
        {"  회의 ㅇㅈ ", -1, {"meeting"}},
        {"ㄷㄱ", -1, {"chicken", "egg"}},
        {"ㄷㄱㅂ", -1, {"chicken"}},
        {QString("한강").normalized(QString::NormalizationForm_D), -1, {"river"}},
        {"PLAN", -1, {"latin"}},
        {"an b", -1, {"latin"}},
    });
}

// Filters neither trim nor ignore case, and all of them must hold at once. Work with urgent lists
// nothing: the note in folder Work has its tag with blanks around it, and the note tagged urgent
// has the blanks in its folder.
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
        // The state keeps its filters from case to case, so all three are set each time.
        state->setSelectedFolder(c.folder);
        state->setSelectedTag(c.tag);
        state->searchController.setText(c.query);
        EXPECT_EQ(visible(), c.expected) << c.folder.toStdString() << " / " << c.tag.toStdString();
    }
}

// The trashed note lies in another folder and doesn't hold the search text, so either filter would
// hide it if it applied to the trash.
TEST_F(QueriesTest, TheTrashViewListsTheTrashUnfiltered) {
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);
    state->searchController.setText("nothing matches this");
    state->setSelectedFolder("Work");
    EXPECT_EQ(visible(), QStringList({"trashed"}));
}

// The folder with blanks and the one without become a single Work in the choices, although the
// filter tells them apart. Capitals sort before small letters, so Work precedes alpha. The folder
// and tag of the trashed note are left out.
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

// The editor shows the folder with its blanks and the tags joined by a comma and a blank, as
// stored. Filling these fields must not count as an edit, so the date and the stored payloads stay
// the same.
TEST_F(QueriesTest, SelectingLoadsTheEditorWithoutSaving) {
    const auto stored = storedPayloads(fx);
    NotesHomePageStateTestAccess::setShowingMobileDetail(*state, false);
    state->selectNote("tagged");
    EXPECT_TRUE(state->isShowingMobileDetail());
    EXPECT_EQ(state->titleController.text(), "Meeting");
    EXPECT_EQ(state->folderController.text(), " Work ");
    EXPECT_EQ(state->tagsController.text(), "Work, urgent");
    EXPECT_EQ(state->selectedNote()->updatedAt, storedNote(fx, "tagged")->updatedAt);
    EXPECT_EQ(storedPayloads(fx), stored);

    // A trashed note can be selected while the active list is shown. An unknown id leaves no
    // selected note and an empty editor.
    state->selectNote("trashed");
    EXPECT_EQ(state->selectedNote()->id, "trashed");
    state->selectNote("missing");
    EXPECT_EQ(state->selectedNote(), nullptr);
    EXPECT_EQ(state->titleController.text(), "");
}

// Duplicates are compared after trimming and with case, so the second a goes while Work and work
// both stay.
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
        EXPECT_EQ(NotesHomePageStateTestAccess::parseTags(c.text), c.expected) << c.text.toStdString();
    }
}

} // namespace
} // namespace notara::test

namespace notara::test {
namespace {

// What a list view hears, in order, while the state changes.
struct ViewSignals {
    // The handlers keep this object's address, so it must stay where it is and outlive the signals
    // it listens to. Moves give places in the visible list, while a row gives a position in
    // notes(), from which the id is looked up.
    explicit ViewSignals(NotesHomePageState& state) {
        QObject::connect(&state, &NotesHomePageState::visibleNotesReset, [this] { heard.append("reset"); });
        QObject::connect(&state, &NotesHomePageState::visibleNoteMoved, [this](int from, int to) {
            heard.append(QStringLiteral("move %1->%2").arg(from).arg(to));
        });
        QObject::connect(&state, &NotesHomePageState::noteChanged, [this, &state](std::size_t index) {
            heard.append("row " + state.notes()[index].id);
        });
        QObject::connect(&state, &NotesHomePageState::selectionChanged,
                         [this] { heard.append("selection"); });
    }
    // Hands over what was heard and empties the list, so each check sees only what came after the
    // last one.
    QStringList take() { return std::exchange(heard, {}); }
    QStringList heard;
};

TEST_F(QueriesTest, ViewsHearTheSmallestChangeThatDescribesAnEdit) {
    ViewSignals view(*state);
    // "body" is already first: typing into it repaints its row only.
    state->selectNote("tagged");
    state->selectNote("body");
    EXPECT_EQ(view.take(), QStringList({"selection", "selection"}));
    fx.clock.advanceSeconds(3600);
    state->bodyController.setValue(TextEditingValue{"Buy a PLANT pot", {}, {}});
    state->bodyEdited();
    EXPECT_EQ(view.take(), QStringList{"row body"});

    // An edit of the last note moves it to the top: one move, then its row.
    state->selectNote("folder");
    // Throws away the selection signal, so the next check holds only what the edit sends.
    view.take();
    fx.clock.advanceSeconds(60);
    state->folderEdited("Home");
    // The folder note was fourth of four, so it goes from place 3 to 0. Its row follows the move,
    // and by then a view already has it in its new place.
    EXPECT_EQ(view.take(), QStringList({"move 3->0", "row folder"}));
    EXPECT_EQ(visible(), QStringList({"folder", "body", "tagged", "split"}));

    // Filters, the search text and the trash mode rebuild the list.
    state->setSelectedFolder("Home");
    EXPECT_EQ(view.take(), QStringList{"reset"});
    EXPECT_EQ(visible(), QStringList{"folder"});
    state->setSelectedFolder(kAllFilter);
    state->searchController.setText("plan");
    EXPECT_EQ(view.take(), QStringList({"reset", "reset"}));
    EXPECT_EQ(visible(), QStringList{"body"});
    state->toggleTrash();
    EXPECT_EQ(visible(), QStringList{"trashed"});
    EXPECT_EQ(state->selectedNoteId(), std::nullopt);
    state->toggleTrash();
    EXPECT_EQ(visible(), QStringList{"body"});
    // The search lists only the body note, so the selected note need not be among those shown.
    EXPECT_EQ(state->selectedNoteId(), QString("folder"));
}

// A view that applies every move it hears, and takes the whole list on a reset, holds the state's
// list after any run of edits, pins and favourites, with or without the clock moving (notes equal
// in every sort key included), and past the point where the display order is sorted afresh.
TEST_F(QueriesTest, AViewFollowingTheMovesItHearsHoldsTheList) {
    // The clock stands still during this loop, so the twelve new notes share one date and only the
    // rule for ties orders them. With the four from the fixture, sixteen are listed.
    for (int i = 0; i < 12; ++i) {
        state->createNote();
    }
    std::vector<std::size_t> shown = state->visibleNotes();
    QObject::connect(state.get(), &NotesHomePageState::visibleNotesReset,
                     [&] { shown = state->visibleNotes(); });
    // The target counts after the note is taken out, so it is the note's final place: moving 0 to
    // 2 in a, b, c leaves b, c, a.
    QObject::connect(state.get(), &NotesHomePageState::visibleNoteMoved, [&](int from, int to) {
        const std::size_t moved = shown[std::size_t(from)];
        shown.erase(shown.begin() + from);
        shown.insert(shown.begin() + to, moved);
    });
    std::uint32_t seed = 7;
    // A fixed seed gives the same run each time, so a failing step can be repeated. The
    // multiplication wraps at 32 bits by design, and the low eight bits are dropped because they
    // vary least in such a generator. The bound must not be zero.
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 100; ++step) {
        const std::vector<std::size_t> before = state->visibleNotes();
        state->selectNote(state->notes()[before[next(std::uint32_t(before.size()))]].id);
        if (next(2) == 0) {
            fx.clock.advanceSeconds(1);
        }
        switch (next(4)) {
        case 0:
            state->togglePinned();
            break;
        case 1:
            state->toggleFavorite();
            break;
        default:
            state->bodyController.setText(QStringLiteral("step %1").arg(step));
            state->bodyEdited();
        }
        // Two separate checks: this one fails if a move was announced wrongly, the one below if
        // the state's own order has drifted from a full sort.
        ASSERT_EQ(ids(*state, shown), visible()) << step;
        std::vector<std::size_t> expected;
        for (const Note* note : NotesHomePageStateTestAccess::sortedActiveNotes(*state)) {
            expected.push_back(state->notes().indexOf(*note));
        }
        ASSERT_EQ(state->visibleNotes(), expected) << step;
    }
}

// Views keep positions in notes(), not ids. A new note may therefore not shift the earlier ones,
// even after forty of them have made the list grow.
TEST_F(QueriesTest, PositionsHandedToViewsSurviveCreatingNotes) {
    const std::vector<std::size_t> before = state->visibleNotes();
    const QStringList idsBefore = visible();
    for (int i = 0; i < 40; ++i) {
        state->createNote();
    }
    EXPECT_EQ(ids(*state, before), idsBefore);
    EXPECT_EQ(state->visibleNotes().size(), before.size() + 40);
}

TEST_F(QueriesTest, NarrowLayoutBackButtonAndFocusSearchLeaveTheTrash) {
    state->toggleTrash();
    EXPECT_TRUE(state->isShowingMobileDetail());
    state->leaveDetail();
    EXPECT_FALSE(state->isShowingTrash());
    EXPECT_FALSE(state->isShowingMobileDetail());

    state->toggleTrash();
    state->searchController.setText("kept");
    int focusRequests = 0;
    QObject::connect(&state->searchFocusNode, &FocusHandle::focusRequested, [&] { ++focusRequests; });
    // Called while the trash is shown, so it has to return to the notes as well as ask for the
    // focus, once, and keep the text already typed.
    state->focusSearch();
    EXPECT_FALSE(state->isShowingTrash());
    EXPECT_EQ(focusRequests, 1);
    EXPECT_EQ(state->searchController.text(), "kept");
}

} // namespace
} // namespace notara::test
