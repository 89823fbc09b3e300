// Putting this copy's edits on top of the notes another copy saved, case by case.
#include "workspace/merge_edits.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace notara {
namespace {

// Serves as both times of each note built here, so two notes with the same id and title agree in
// every field, which the "changed alike on both sides" case depends on.
const DateTime kCreated = DateTime::fromLocalFields({2025, 1, 2, 3, 4, 5, 0});

Note note(const QString& id, const QString& title) {
    return Note::make(id, title, QStringLiteral("Body"), QStringLiteral("Work"), {}, kDefaultLightNoteColor,
                      kCreated, kCreated);
}

// Copies each id and title into a QString before returning, so a caller may pass constData() of a
// temporary, as the last case below does with copyId.
std::vector<Note> notes(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<Note> result;
    for (const auto& [id, title] : list) {
        result.push_back(note(QString::fromUtf8(id), QString::fromUtf8(title)));
    }
    return result;
}

// "id:title" for each merged note, with "*" after the ones kept as the other copy's rows.
QStringList described(const MergedNotes& merged) {
    QStringList lines;
    // theirsIndex is read at the same position as notes, so the two lists must run in parallel.
    for (std::size_t i = 0; i < merged.notes.size(); ++i) {
        lines.append(merged.notes[i].id + u':' + merged.notes[i].title +
                     (merged.theirsIndex[i] != MergedNotes::kNotTheirs ? QStringLiteral("*") : QString()));
    }
    return lines;
}

struct MergeCase {
    const char* name;
    std::vector<Note> mine;
    std::vector<Note> theirs;
    // Ids, not notes: an id listed here but absent from `mine` is a removal, and one absent from
    // `theirs` but not in changedElsewhere is a new note.
    std::set<std::string> changedHere;
    std::set<std::string> changedElsewhere;
    // These ids are in changedHere too, but the change yields when the other side also changed the
    // note: no conflicting copy is made, and a note removed there stays removed. If the other side
    // left it alone, the loaded form is kept.
    std::set<QString> changedByLoadOnly;
    QStringList expected;
};

TEST(MergeEditsTest, EachChangeWinsWhereTheOtherSideLeftTheNoteAlone) {
    // The clock's microseconds, the first id a conflicting copy may take.
    const test::FakeClock clock(DateTime::fromLocalFields({2025, 1, 2, 3, 4, 5, 678901}));
    // In the last case a note in `mine` already has this id, so the copy must take the next
    // number. That note is neither in changedHere nor in `theirs`, so it drops out of the result,
    // yet its id still counts as taken.
    const QString copyId = QString::number(clock.now().microsecondsSinceEpoch());
    const std::vector<MergeCase> cases = {
        {"changed here only",
         notes({{"a", "Mine"}, {"b", "B"}}),
         notes({{"a", "A"}, {"b", "B"}}),
         {"a"},
         {},
         {},
         {"a:Mine", "b:B*"}},
        {"changed there only", notes({{"a", "A"}}), notes({{"a", "Theirs"}}), {}, {"a"}, {}, {"a:Theirs*"}},
        {"changed on both sides",
         notes({{"a", "Mine"}}),
         notes({{"a", "Theirs"}}),
         {"a"},
         {"a"},
         {},
         {"a:Theirs*", copyId + ":Mine (conflicting copy)"}},
        {"changed alike on both sides",
         notes({{"a", "Same"}}),
         notes({{"a", "Same"}}),
         {"a"},
         {"a"},
         {},
         {"a:Same*"}},
        {"new here",
         notes({{"a", "A"}, {"n", "New"}}),
         notes({{"a", "A"}}),
         {"n"},
         {},
         {},
         {"a:A*", "n:New"}},
        {"changed here, removed there", notes({{"a", "Mine"}}), {}, {"a"}, {"a"}, {}, {"a:Mine"}},
        {"removed here, untouched there", {}, notes({{"a", "A"}}), {"a"}, {}, {}, {}},
        {"removed here, changed there", {}, notes({{"a", "Theirs"}}), {"a"}, {"a"}, {}, {"a:Theirs*"}},
        {"only loading changed it, both sides",
         notes({{"a", "Repaired"}}),
         notes({{"a", "Theirs"}}),
         {"a"},
         {"a"},
         {"a"},
         {"a:Theirs*"}},
        {"only loading changed it, removed there", notes({{"a", "Repaired"}}), {}, {"a"}, {"a"}, {"a"}, {}},
        {"only loading changed it, untouched there",
         notes({{"a", "Repaired"}}),
         notes({{"a", "A"}}),
         {"a"},
         {},
         {"a"},
         {"a:Repaired"}},
        {"a conflicting copy's id is free on both sides",
         notes({{"a", "Mine"}, {copyId.toUtf8().constData(), "Here"}}),
         notes({{"a", "Theirs"}}),
         {"a"},
         {"a"},
         {},
         {"a:Theirs*", QString::number(copyId.toLongLong() + 1) + ":Mine (conflicting copy)"}},
    };
    // The expected titles spell out the English suffix "(conflicting copy)", so the language is
    // fixed here.
    const AppStrings texts(QStringLiteral("en"));
    for (const MergeCase& c : cases) {
        const MergedNotes merged = mergeEdits(c.mine, c.theirs, {c.changedHere, c.changedElsewhere},
                                              c.changedByLoadOnly, texts, clock);
        EXPECT_EQ(described(merged), c.expected) << c.name;
        // Counts the expected lines that contain "conflicting", so a case without a copy also
        // checks that none was recorded.
        EXPECT_EQ(merged.conflictCopies.size(), std::size_t(c.expected.filter("conflicting").size()))
            << c.name;
    }
}

TEST(MergeEditsTest, TheConflictingCopyIsNamedInTheLanguageAndRemembered) {
    // The default time will do, since the copy's id is only compared with the recorded one and not
    // with a fixed number.
    const test::FakeClock clock;
    const MergedNotes merged = mergeEdits(notes({{"a", "회의"}}), notes({{"a", "다른 회의"}}), {{"a"}, {"a"}},
                                          {}, AppStrings(QStringLiteral("ko")), clock);
    // Stops the test here on a wrong count, because the lines below index the second note.
    ASSERT_EQ(merged.notes.size(), 2u);
    EXPECT_EQ(merged.notes[1].title, QString::fromUtf8("회의 (충돌 사본)"));
    EXPECT_FALSE(merged.notes[1].hasAutomaticTitle);
    // The map leads from the id of the note in conflict to the id its copy was given.
    EXPECT_EQ(merged.conflictCopies.at("a"), merged.notes[1].id);
}

} // namespace
} // namespace notara
