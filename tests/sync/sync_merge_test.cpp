/*
 * Checks how versions of one note that were changed separately become one again. Heads and their
 * common base come from the version graph, the payloads of the heads are merged field by field
 * against that base, and the result becomes a new version with the heads as parents. Most tests
 * describe a head as an edit of the same default note, so the expected result is an edit of it
 * too. Running through them is one rule: the outcome depends on the versions alone, not on the
 * order in which they are passed, so that separate PCs reach the same bytes and ids.
 */
#include "sync/sync_merge.h"
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace notara::sync {
namespace {

using test::at;
using test::noteFrom;
using test::notePayload;

const std::string kNote = "1767571200000000";
using Edit = std::function<void(Note&)>;

QStringList tags(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* tag : list) {
        result.append(QString::fromUtf8(tag));
    }
    return result;
}

ChecklistItem item(const char* id, const char* text, bool checked = false) {
    return ChecklistItem{QString::fromUtf8(id), QString::fromUtf8(text), checked};
}

// Each edit is applied to a fresh default note, never to the result of another edit. That note has
// the tags a and b and the checklist items 1 "one" and 2 "two", which the tag and checklist rows
// rely on.
struct MergeCase {
    const char* name;
    Edit left; // the head made later: the winner of any conflict
    Edit right;
    Edit expected;
    bool conflict;
};

TEST(SyncMergeTest, FieldsMergeAgainstTheirCommonVersion) {
    const auto none = [](Note&) {};
    const std::vector<MergeCase> cases = {
        {"different fields", [](Note& n) { n.title = "L"; }, [](Note& n) { n.folder = "Work"; },
         [](Note& n) {
             n.title = "L";
             n.folder = "Work";
         },
         false},
        {"one side only", none, [](Note& n) { n.colorValue = 0xFF112233; },
         [](Note& n) { n.colorValue = 0xFF112233; }, false},
        {"same change on both", [](Note& n) { n.body = "same"; }, [](Note& n) { n.body = "same"; },
         [](Note& n) { n.body = "same"; }, false},
        {"body on both", [](Note& n) { n.body = "left"; }, [](Note& n) { n.body = "right"; },
         [](Note& n) { n.body = "left"; }, true},
        {"body with its styles as one field",
         [](Note& n) {
             // Body and styles are decided together. The right head changes only the styles, yet
             // this counts as a conflict, because taking each from a different head would put
             // style values on a text they were not made for.
             n.body = "Bold";
             n.bodyStyles = {1, 1, 1, 1};
         },
         [](Note& n) {
             n.bodyStyles = {0, 1, 0, 0};
         },
         [](Note& n) {
             n.body = "Bold";
             n.bodyStyles = {1, 1, 1, 1};
         },
         true},
        {"title with its automatic flag",
         [](Note& n) {
             // The title and its flag also go together. Merged separately, the typed title "Mine"
             // could end up marked as automatic.
             n.title = "Mine";
             n.hasAutomaticTitle = false;
         },
         [](Note& n) { n.hasAutomaticTitle = true; },
         [](Note& n) {
             n.title = "Mine";
             n.hasAutomaticTitle = false;
         },
         true},
        {"pin, favourite and dark colour", [](Note& n) { n.isPinned = true; },
         [](Note& n) {
             n.isFavorite = true;
             n.darkColorValue = 0xFF000001;
         },
         [](Note& n) {
             n.isPinned = true;
             n.isFavorite = true;
             n.darkColorValue = 0xFF000001;
         },
         false},
        {"trash against an edit", [](Note& n) { n.deletedAt = at(5); }, [](Note& n) { n.body = "edited"; },
         [](Note& n) {
             // Trashing and editing touch different fields, so both survive: the note stays in the
             // trash with the edited body and there is no conflict.
             n.deletedAt = at(5);
             n.body = "edited";
         },
         false},
        {"restore against a rename", [](Note& n) { n.title = "New"; }, [](Note& n) { n.deletedAt = at(9); },
         [](Note& n) {
             // The trashing comes from the head that would lose a conflict. It still counts, since
             // the other head left deletedAt alone.
             n.title = "New";
             n.deletedAt = at(9);
         },
         false},
        {"tags as sets",
         [](Note& n) {
             n.tags = tags({"b", "c"});
         },
         [](Note& n) {
             n.tags = tags({"a", "b", "d"});
         },
         [](Note& n) {
             // From a and b, the left head removes a and adds c, and the right head adds d.
             // Applying all three changes leaves b, c and d, so tags do not conflict here even
             // though both heads changed them.
             n.tags = tags({"b", "c", "d"});
         },
         false},
        {"tag removed on both and added on one", [](Note& n) { n.tags = tags({"z"}); },
         [](Note& n) { n.tags = tags({"a"}); }, [](Note& n) { n.tags = tags({"z"}); }, false},
        {"checklist text and tick of one item", [](Note& n) { n.checklistItems[0].text = "uno"; },
         [](Note& n) { n.checklistItems[0].isChecked = true; },
         [](Note& n) { n.checklistItems[0] = item("1", "uno", true); }, false},
        {"checklist item added on one, removed on the other",
         [](Note& n) { n.checklistItems.push_back(item("3", "three")); },
         [](Note& n) { n.checklistItems.erase(n.checklistItems.begin() + 1); },
         [](Note& n) {
             n.checklistItems = {item("1", "one"), item("3", "three")};
         },
         false},
        {"checklist item removed on one, changed on the other",
         [](Note& n) { n.checklistItems.erase(n.checklistItems.begin() + 1); },
         [](Note& n) { n.checklistItems[1].text = "deux"; },
         [](Note& n) {
             // A change beats a removal: item 2 comes back with its new text, and no conflict is
             // reported because no text was lost.
             n.checklistItems = {item("1", "one"), item("2", "deux")};
         },
         false},
        {"checklist items added on both, winner's order first",
         [](Note& n) { n.checklistItems.insert(n.checklistItems.begin(), item("L", "left")); },
         [](Note& n) { n.checklistItems.push_back(item("R", "right")); },
         [](Note& n) {
             // The winner's list, L, 1, 2, sets the order, and the item only the other head has
             // goes where it stood there, after 2.
             n.checklistItems = {item("L", "left"), item("1", "one"), item("2", "two"), item("R", "right")};
         },
         false},
        {"checklist item text on both", [](Note& n) { n.checklistItems[1].text = "L"; },
         [](Note& n) { n.checklistItems[1].text = "R"; }, [](Note& n) { n.checklistItems[1].text = "L"; },
         true},
        {"created earliest, updated latest",
         [](Note& n) {
             n.createdAt = at(-5);
             n.updatedAt = at(10);
         },
         [](Note& n) {
             n.createdAt = at(-9);
             n.updatedAt = at(20);
         },
         [](Note& n) {
             // Both heads changed both times, but these never compete: the smaller of -5 and -9
             // and the larger of 10 and 20 are taken without a conflict.
             n.createdAt = at(-9);
             n.updatedAt = at(20);
         },
         false},
    };
    const std::string base = notePayload(kNote);
    for (const MergeCase& c : cases) {
        // Left wins by its later time, 200 against 100, although the right head has the greater
        // id. Time is therefore compared before the id.
        const MergeHead left{std::string(32, 'a'), 200, notePayload(kNote, c.left)};
        const MergeHead right{std::string(32, 'b'), 100, notePayload(kNote, c.right)};
        // Each case runs with the heads in both orders, so a merge that favours the first element
        // fails.
        for (const auto& heads : {std::vector<MergeHead>{left, right}, std::vector<MergeHead>{right, left}}) {
            const PayloadMerge merged = mergePayloads(base, heads);
            EXPECT_EQ(noteFrom(merged.payload), noteFrom(notePayload(kNote, c.expected))) << c.name;
            // The check above compares decoded notes, which shows which field differs. This one
            // compares the bytes, so a change in formatting or key order is caught as well.
            EXPECT_EQ(merged.payload, notePayload(kNote, c.expected)) << c.name;
            EXPECT_EQ(merged.conflict, c.conflict) << c.name;
            // The winner is named even without a conflict, and even when only the right head
            // changed something. The other version is filled in only for a conflict.
            EXPECT_EQ(merged.winningVersion, left.versionId) << c.name;
            EXPECT_EQ(merged.otherVersion, c.conflict ? right.versionId : "") << c.name;
        }
    }
}

TEST(SyncMergeTest, WithoutACommonVersionIdenticalNotesAreOneAndDifferingFieldsConflict) {
    const std::string payload = notePayload(kNote);
    // With no base to compare against, equal payloads must not be taken for two competing changes;
    // the later time on one of them makes no difference.
    const PayloadMerge same =
        mergePayloads(std::nullopt, {{std::string(32, 'a'), 1, payload}, {std::string(32, 'b'), 2, payload}});
    EXPECT_EQ(same.payload, payload);
    EXPECT_FALSE(same.conflict);

    const PayloadMerge differing = mergePayloads(
        std::nullopt, {{std::string(32, 'a'), 1,
                        notePayload(kNote,
                                    [](Note& n) {
                                        n.body = "older";
                                        n.tags = tags({"x"});
                                        n.checklistItems = {item("9", "nine")};
                                    })},
                       {std::string(32, 'b'), 2, notePayload(kNote, [](Note& n) { n.body = "newer"; })}});
    EXPECT_TRUE(differing.conflict);
    EXPECT_EQ(differing.winningVersion, std::string(32, 'b'));
    EXPECT_EQ(differing.otherVersion, std::string(32, 'a'));
    const Note merged = noteFrom(differing.payload);
    EXPECT_EQ(merged.body, "newer");
    // Nothing either side holds is dropped without a common version to say it was removed.
    EXPECT_EQ(merged.tags, tags({"a", "b", "x"}));
    // Items 1 and 2 come from the newer head and item 9 from the older one. With no base, an item
    // missing on one side cannot be told from a removed one, so it is kept.
    EXPECT_EQ(merged.checklistItems.size(), 3U);
}

TEST(SyncMergeTest, EqualTimesAreDecidedByTheGreaterIdAndThreeHeadsMergeAtOnce) {
    const std::string base = notePayload(kNote);
    const MergeHead a{std::string(32, 'a'), 5, notePayload(kNote, [](Note& n) { n.body = "A"; })};
    const MergeHead b{std::string(32, 'b'), 5, notePayload(kNote, [](Note& n) { n.body = "B"; })};
    const MergeHead c{std::string(32, 'c'), 1, notePayload(kNote, [](Note& n) { n.title = "C"; })};
    // a and b both changed the body at time 5, so the greater id, b, wins and a is the other
    // version. c is the earliest, but only it changed the title, so its title is kept and it takes
    // no part in the conflict.
    const PayloadMerge merged = mergePayloads(base, {a, c, b});
    EXPECT_EQ(noteFrom(merged.payload).body, "B");
    EXPECT_EQ(noteFrom(merged.payload).title, "C");
    EXPECT_TRUE(merged.conflict);
    EXPECT_EQ(merged.winningVersion, b.versionId);
    EXPECT_EQ(merged.otherVersion, a.versionId);
    // The same heads in any order give the same bytes.
    EXPECT_EQ(mergePayloads(base, {b, a, c}).payload, merged.payload);
}

TEST(SyncMergeTest, MergeVersionIsTheSameOnEveryPc) {
    const MergeHead a{std::string(32, 'a'), 5, "x"};
    const MergeHead b{std::string(32, 'b'), 9, "y"};
    const NoteVersion one = mergeVersion(kNote, {a, b}, "payload");
    const NoteVersion two = mergeVersion(kNote, {b, a}, "payload");
    // The heads arrive in opposite orders, yet the versions are equal, id included. Two PCs
    // merging the same heads thus make one version rather than two new heads that would need
    // merging again.
    EXPECT_EQ(one, two);
    EXPECT_EQ(one.parents, (std::vector<std::string>{a.versionId, b.versionId}));
    // The time is the later of 5 and 9, taken from the heads; a clock reading would differ between
    // PCs.
    EXPECT_EQ(one.madeAt, 9);
    EXPECT_EQ(one.reason, "merge");
    EXPECT_EQ(one.id.size(), 32U);
    // The id depends on the merged payload too, so different results from the same heads do not
    // share an id.
    EXPECT_NE(mergeVersion(kNote, {a, b}, "other").id, one.id);
}

TEST(SyncMergeTest, HeadsAndTheirBase) {
    const auto id = [](char c) { return std::string(32, c); };
    // a <- b, a <- c; b,c <- d and b,c <- e: a criss-cross whose heads share b and c.
    VersionGraph graph = {{id('a'), {{}, 1, {}}},
                          {id('b'), {{id('a')}, 2, {}}},
                          {id('c'), {{id('a')}, 3, {}}},
                          {id('d'), {{id('b'), id('c')}, 4, {}}},
                          {id('e'), {{id('c'), id('b')}, 5, {}}}};
    // A head is a version that no other version names. b and c are parents of both d and e, which
    // leaves d and e.
    EXPECT_EQ(headsOf(graph), (std::vector<std::string>{id('d'), id('e')}));
    // b and c are both nearest common ancestors. c is chosen, having the later time, 3 against 2,
    // and also the greater id. e lists its parents in reverse, which must not matter.
    EXPECT_EQ(mergeBase(graph, {id('d'), id('e')}), id('c'));
    EXPECT_EQ(mergeBase(graph, {id('b'), id('c')}), id('a'));
    // A version is not among its own ancestors, and a has none, so there is no common one although
    // a is an ancestor of d. Heads never stand in this relation to each other.
    EXPECT_EQ(mergeBase(graph, {id('a'), id('d')}), std::nullopt);

    // A version whose parents are not known, and one a snapshot names as an ancestor.
    VersionGraph sparse = {
        {id('x'), {{id('0')}, 7, {}}}, {id('y'), {{}, 8, {id('x'), id('1')}}}, {id('z'), {{}, 9, {}}}};
    // x is no parent in this graph, but y names it as an ancestor, and that is enough to keep it
    // from being a head.
    EXPECT_EQ(headsOf(sparse), (std::vector<std::string>{id('y'), id('z')}));
    // Both kinds of link are followed: y names x and 1, and x has the parent 0. 0 and 1 are
    // reported although the graph has no entry for them.
    EXPECT_EQ(ancestorsOf(sparse, id('y')), (std::set<std::string>{id('0'), id('1'), id('x')}));
    EXPECT_EQ(mergeBase(sparse, {id('y'), id('z')}), std::nullopt);
}

TEST(SyncMergeTest, CanonicalPayloadRefusesBadOrForeignNotes) {
    const std::string payload = notePayload(kNote);
    // An already canonical payload comes back unchanged, so canonicalising does not by itself
    // produce different bytes for the merge to see.
    EXPECT_EQ(canonicalPayload(payload, kNote), payload);
    EXPECT_EQ(canonicalPayload(payload, "another"), std::nullopt);
    EXPECT_EQ(canonicalPayload("{", kNote), std::nullopt);
    // The id matches kNote, so the refusal comes from the body being a number and not from a
    // foreign note.
    EXPECT_EQ(canonicalPayload(R"({"id":"1767571200000000","body":5})", kNote), std::nullopt);
    // Valid JSON is not enough; the top level must be an object.
    EXPECT_EQ(canonicalPayload("[]", kNote), std::nullopt);
}

} // namespace
} // namespace notara::sync
