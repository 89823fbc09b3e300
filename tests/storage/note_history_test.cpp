/*
 * Checks the note versions that are kept in a history file beside the notes' own database.
 * Versions are handed to NoteStore::save together with the notes and read back through the store's
 * history, often after reopening the folder, so that what is seen has really reached the disk. The
 * tests also cover two stores on one folder, a history file that can't be used, and the packing of
 * payloads. The last ones call versionsToThin on entries built by hand, with a fixed "now" so that
 * ages fall into known hours and days.
 */
#include "model/date_time.h"
#include "model/errors.h"
#include "model/note.h"
#include "storage/note_history.h"
#include "storage/note_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace notara {
namespace {

using test::TempDir;

// Times here are in microseconds: 3,600 seconds times 1,000,000.
constexpr std::int64_t kHour = 3'600'000'000LL;
constexpr std::int64_t kDay = 24 * kHour;
// A Monday, 00:00 UTC.
constexpr std::int64_t kNow = 1'767'571'200'000'000LL;

// Both times are fixed at kNow, so two payloads with the same id and body are equal.
Json payload(const std::string& id, const std::string& body) {
    const DateTime time = DateTime::fromMicrosecondsSinceEpoch(kNow);
    return Note::make(QString::fromStdString(id), QStringLiteral("T"), QString::fromStdString(body),
                      QStringLiteral("Personal"), {}, kDefaultLightNoteColor, time, time)
        .toJson();
}

std::vector<PreparedPayload> prepared(const std::vector<Json>& payloads) {
    std::vector<PreparedPayload> list;
    for (const Json& json : payloads) {
        list.push_back(PreparedPayload::fromJson(json));
    }
    return list;
}

// The names of everything in the notes' own file, so that a change to it would show.
std::set<std::string> objectsOf(const QString& path) {
    // Lists tables, indexes and other schema objects but no rows. Saving notes therefore leaves
    // the set alone, while a history table created in this file would change it.
    SqliteDatabase database = SqliteDatabase::openReadWrite(path.toStdString());
    std::set<std::string> names;
    database.prepare("SELECT type || ' ' || name FROM sqlite_master").forEachRow([&](const SqliteStatement& row) {
        names.emplace(row.columnText(0));
    });
    return names;
}

TEST(NoteHistoryTest, VersionsRoundTripBesideTheNotesWhoseFileStaysAsItWas) {
    TempDir dir;
    {
        // The scope closes the store before another connection looks into the same file.
        NoteStore store(dir.path());
        store.save(prepared({payload("a", "first")}), Json::object());
    }
    const std::set<std::string> before = objectsOf(dir.file(NoteStore::kDatabaseFileName));
    // The two versions form a chain: the newer one, made a day later, names the older as its
    // parent.
    const NoteVersion older{newVersionId(), "a", {}, kNow - kDay, "pause", payload("a", "zero").dump()};
    const NoteVersion newer{newVersionId(), "a", {older.id}, kNow, "leave", payload("a", "한국어 본문").dump()};
    {
        NoteStore store(dir.path());
        ASSERT_TRUE(store.hasHistory());
        store.save(prepared({payload("a", "second")}), Json::object(), std::vector{older, newer});
        // The same id again changes nothing: a version is written once.
        store.save(prepared({payload("a", "third")}), Json::object(), std::vector{older});
    }
    // Reopened: the versions survived, newest first; the notes' file holds nothing new.
    NoteStore store(dir.path());
    const std::vector<VersionEntry> listed = store.history()->versionsOf("a");
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].id, newer.id);
    EXPECT_EQ(listed[0].parents, std::vector<std::string>{older.id});
    EXPECT_EQ(listed[0].reason, "leave");
    EXPECT_EQ(listed[1].madeAt, older.madeAt);
    EXPECT_GT(listed[0].storedBytes, 0);
    EXPECT_EQ(store.history()->payloadOf(newer.id), newer.payload);
    EXPECT_EQ(store.history()->payloadOf("missing"), std::nullopt);
    EXPECT_TRUE(store.history()->versionsOf("b").empty());
    EXPECT_EQ(objectsOf(dir.file(NoteStore::kDatabaseFileName)), before);
    EXPECT_EQ(newer.id.size(), 32U);
    EXPECT_NE(newer.id, older.id);

    std::vector<std::string> searched;
    // Records the visiting order together with whether the unpacked text holds the Korean word, so
    // one comparison covers both. Returning true lets the walk go on to the next version.
    store.history()->forEachPayload("", [&](const VersionEntry& entry, const std::string& text) {
        searched.push_back(entry.id + (text.find("한국어") != std::string::npos ? "+" : "-"));
        return true;
    });
    EXPECT_EQ(searched, (std::vector<std::string>{newer.id + "+", older.id + "-"}));

    store.history()->removeNote("a");
    EXPECT_TRUE(store.history()->versionsOf("a").empty());
}

// Two copies on one folder: a save the guard refuses writes none of its versions, and the one that
// follows the reload writes them beside the other copy's.
TEST(NoteHistoryTest, TwoCopiesKeepEachOthersVersionsAndARefusedSaveWritesNone) {
    TempDir dir;
    NoteStore(dir.path()).save(prepared({payload("a", "start")}), Json::object());
    // Both stores open on the same saved state. The save through the first makes what the second
    // knows out of date, which is what its own save must be refused for.
    NoteStore first(dir.path());
    NoteStore second(dir.path());
    const NoteVersion mine{newVersionId(), "a", {}, kNow, "pause", payload("a", "start").dump()};
    const NoteVersion theirs{newVersionId(), "a", {}, kNow + 1, "pause", payload("a", "start").dump()};
    first.save(prepared({payload("a", "first's")}), Json::object(), std::vector{mine});
    EXPECT_THROW(second.save(prepared({payload("a", "second's")}), Json::object(), std::vector{theirs}),
                 ChangedElsewhereError);
    // Read through the first store, so a version that the refused save had left behind would be
    // counted.
    EXPECT_EQ(first.history()->versionsOf("a").size(), 1U);

    // Opening afresh takes in the first store's save, so the same change that was refused is now
    // accepted.
    NoteStore reopened(dir.path());
    reopened.save(prepared({payload("a", "second's")}), Json::object(), std::vector{theirs});
    std::set<std::string> ids;
    for (const VersionEntry& entry : first.history()->versionsOf("a")) {
        ids.insert(entry.id);
    }
    EXPECT_EQ(ids, (std::set<std::string>{mine.id, theirs.id}));
}

TEST(NoteHistoryTest, AHistoryFileItCannotUseCostsTheVersionsNeverTheNotes) {
    struct Case {
        const char* name;
        // Empty for the cases whose file has to be a real database. The loop builds those itself.
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"not a database", "garbage that is no SQLite file at all, long enough to be read as a header"},
        {"a newer version's", QByteArray()},
        {"another program's", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            NoteStore(dir.path()).save(prepared({payload("a", "kept")}), Json::object());
        }
        const QString path = dir.file(kHistoryFileName);
        QFile::remove(path);
        if (!c.content.isEmpty()) {
            dir.writeFile(kHistoryFileName, c.content);
        } else {
            // The connection closes at the end of this block, before the store opens the folder.
            // One case sets a higher user_version, the number SQLite leaves to the application;
            // the other adds a table that is foreign to the history.
            SqliteDatabase other = SqliteDatabase::openReadWriteCreate(path.toStdString());
            other.execute(std::string(c.name) == "a newer version's" ? "PRAGMA user_version = 2"
                                                                     : "CREATE TABLE other (x)");
        }
        NoteStore store(dir.path());
        EXPECT_FALSE(store.hasHistory());
        // A version is passed along on purpose: without a history it is dropped, and the notes
        // must be saved all the same.
        store.save(prepared({payload("a", "saved anyway")}), Json::object(),
                   std::vector{NoteVersion{newVersionId(), "a", {}, kNow, "pause", "{}"}});
        EXPECT_EQ(store.read().at(0)["body"], "saved anyway");
    }
}

TEST(NoteHistoryTest, UnpackRefusesWhatNoPackedPayloadLooksLike) {
    EXPECT_EQ(NoteHistory::unpack(NoteHistory::pack("{\"a\":1}")), "{\"a\":1}");
    // The empty payload packs to something that is not empty, because unpacking an empty string is
    // a refusal.
    EXPECT_EQ(NoteHistory::unpack(NoteHistory::pack("")), "");
    EXPECT_EQ(NoteHistory::unpack(""), std::nullopt);
    EXPECT_EQ(NoteHistory::unpack(std::string("\x7f\xff\xff\xff garbage", 12)), std::nullopt);
    // The length is given explicitly because the text begins with zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(NoteHistory::unpack(std::string("\x00\x00\x00\x10 not zlib", 13)), std::nullopt);
}

// Versions of note "a" (and one of "b") at these ages; what thinning keeps of them.
TEST(NoteHistoryTest, ThinningKeepsAWeekWholeThenHourlyForAMonthThenDaily) {
    // Ages and dropped ages are microseconds before kNow, and the cap is in stored bytes over all
    // notes together.
    struct Case {
        const char* name;
        std::vector<std::int64_t> ages;
        std::int64_t cap;
        std::vector<std::int64_t> dropped;
    };
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    // As kNow is midnight, ages of 8 days plus 10 and 20 minutes are 23:50 and 23:40, in one hour,
    // and the newer stays. With the cap at 250, four versions of 100 and the other note's 50 make
    // 450; dropping the two oldest of "a" brings it to 250, which fits.
    const std::vector<Case> cases = {
        {"a week is kept whole", {0, kHour / 60, 2 * kDay, 7 * kDay}, big, {}},
        {"one per hour after a week",
         {0, 8 * kDay + 10 * 60'000'000LL, 8 * kDay + 20 * 60'000'000LL, 8 * kDay + 2 * kHour},
         big,
         {8 * kDay + 20 * 60'000'000LL}},
        {"one per day after a month",
         {0, 40 * kDay + kHour, 40 * kDay + 5 * kHour, 41 * kDay + kHour},
         big,
         {40 * kDay + 5 * kHour}},
        {"the newest stays however old", {400 * kDay}, big, {}},
        {"over the cap the oldest go first", {0, kDay, 2 * kDay, 3 * kDay}, 250, {3 * kDay, 2 * kDay}},
        {"the cap never takes the newest", {0, kDay}, 10, {kDay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VersionEntry> entries;
        for (const std::int64_t age : c.ages) {
            // The age doubles as the id, so a dropped id leads straight back to its case.
            entries.push_back({std::to_string(age), "a", {}, kNow - age, "pause", 100});
        }
        // Another note's only version is never thinned, and takes its share of the cap.
        entries.push_back({"b-only", "b", {}, kNow - 500 * kDay, "pause", 50});
        std::vector<std::string> expected;
        for (const std::int64_t age : c.dropped) {
            expected.push_back(std::to_string(age));
        }
        std::vector<std::string> dropped = versionsToThin(entries, kNow, c.cap);
        // Both lists are sorted as text, since the order in which ids are returned is not under
        // test.
        std::sort(dropped.begin(), dropped.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dropped, expected);
    }
}

TEST(NoteHistoryTest, ThinningTwiceDropsNothingMore) {
    // Two months of versions every 20 minutes: thinning them again finds the kept ones alone in
    // their hours and days.
    std::vector<VersionEntry> entries;
    // That is 72 versions a day, 4,320 in all. At 10 bytes each they stay far below the cap, so
    // age alone decides what goes.
    for (std::int64_t age = 0; age < 60 * kDay; age += kHour / 3) {
        entries.push_back({std::to_string(age), "a", {}, kNow - age, "typing", 10});
    }
    const std::vector<std::string> first = versionsToThin(entries, kNow, 1'000'000'000);
    const std::set<std::string> gone(first.begin(), first.end());
    std::vector<VersionEntry> kept;
    for (const VersionEntry& entry : entries) {
        if (gone.count(entry.id) == 0) {
            kept.push_back(entry);
        }
    }
    // Shows that the first pass dropped something; otherwise the empty second pass would prove
    // nothing.
    EXPECT_LT(kept.size(), entries.size());
    const std::vector<std::string> second = versionsToThin(kept, kNow, 1'000'000'000);
    EXPECT_TRUE(second.empty()) << second.size();
}

} // namespace
} // namespace notara
