// Sync between two PCs through a real sync client: two Syncthing instances on the loopback keep one
// folder, and two Notaras, each a process of its own with its own storage folder, use it as their
// sync folder. The test drives them as users would and then reads both PCs' database files.
#include "storage/note_history.h"
#include "storage/note_store.h"
#include "storage/sqlite.h"
#include "support/syncthing_pair.h"
#include "support/temp_dir.h"
#include "sync_peer_process.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace notara::test {
namespace {

// The notes rows of a PC's store: id -> payload.
std::map<std::string, std::string> notesRows(const QString& storageFolder) {
    const SqliteDatabase database =
        SqliteDatabase::openReadWrite((storageFolder + "/" + NoteStore::kDatabaseFileName).toStdString());
    std::map<std::string, std::string> rows;
    database.prepare("SELECT id, payload FROM notes").forEachRow([&rows](const SqliteStatement& row) {
        rows.emplace(std::string(row.columnText(0)), std::string(row.columnText(1)));
    });
    return rows;
}

// The bodies of the versions a PC's history keeps of one note: version id -> body.
std::map<std::string, QString> historyBodies(const QString& storageFolder, const std::string& noteId) {
    const SqliteDatabase database =
        SqliteDatabase::openReadWrite((storageFolder + "/" + kHistoryFileName).toStdString());
    std::map<std::string, QString> bodies;
    database.prepare("SELECT id, payload FROM versions WHERE note_id = ?")
        .bindText(1, noteId)
        .forEachRow([&bodies](const SqliteStatement& row) {
            const std::optional<std::string> payload = NoteHistory::unpack(row.columnBlob(1));
            bodies.emplace(std::string(row.columnText(0)),
                           payload ? toQString(Json::parse(*payload).value("body", "")) : QStringLiteral("?"));
        });
    return bodies;
}

QString bodyOf(const std::string& payload) {
    return toQString(Json::parse(payload).value("body", ""));
}

// The body each note holds on a running PC: id -> body.
std::map<std::string, QString> bodiesHeld(SyncPeerProcess& pc) {
    std::map<std::string, QString> bodies;
    const Json answer = pc.run("notes");
    for (const Json& note : answer["notes"]) {
        bodies.emplace(note["id"].get<std::string>(), fromHex(note["body hex"].get<std::string>()));
    }
    return bodies;
}

// The pair itself: what one side writes reaches the other, and not while the link is down.
TEST(SyncthingPairTest, DeliversFilesAndHoldsThemWhilePaused) {
    TempDir dir;
    SyncthingPair pair(dir.path());
    QDir().mkpath(pair.folder(0) + "/Notara/aa");
    QFile first(pair.folder(0) + "/Notara/aa/1.txt");
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.write("one");
    first.close();
    pair.waitUntilInSync();
    QFile got(pair.folder(1) + "/Notara/aa/1.txt");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("one"));
    pair.pause();
    QFile second(pair.folder(1) + "/Notara/aa/2.txt");
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.write("two");
    second.close();
    pair.scan();
    EXPECT_FALSE(QFile::exists(pair.folder(0) + "/Notara/aa/2.txt"));
    pair.resume();
    pair.waitUntilInSync();
    EXPECT_TRUE(QFile::exists(pair.folder(0) + "/Notara/aa/2.txt"));
}

class SyncthingSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (SyncPeerProcess* pc : {&a, &b}) {
            pc->run("join", {"Notes now sync through this folder.", "Settings saved."});
        }
    }

    // Once Syncthing has delivered what is there, rounds on every PC, each followed by Syncthing's
    // delivery, until a whole turn of rounds changes nothing and each PC says that the other is up
    // to date.
    void syncUntilQuiet() {
        pair.waitUntilInSync();
        for (int turn = 0; turn < 8; ++turn) {
            bool quiet = true;
            for (SyncPeerProcess* pc : {&a, &b}) {
                pc->run("advance 30");
                const Json round = pc->run("sync");
                ASSERT_FALSE(round["failed"].get<bool>()) << pc->name();
                quiet = quiet && !round["changed"].get<bool>() && round["upToDate"].get<bool>() &&
                        round["otherPcs"] == 1;
                pair.waitUntilInSync();
            }
            if (quiet) {
                return;
            }
        }
        FAIL() << "the rounds still change notes after 8 turns";
    }

    TempDir dir;
    SyncthingPair pair{dir.file("syncthing")};
    SyncPeerProcess a{"A", dir.file("pc-a"), pair.folder(0), 0};
    SyncPeerProcess b{"B", dir.file("pc-b"), pair.folder(1), 7};
    const QString storageA = dir.file("pc-a/Notara");
    const QString storageB = dir.file("pc-b/Notara");
};

TEST_F(SyncthingSyncTest, TwoPcsThatEditedOneNoteApartEndWithTheSameNotesAndKeepTheOtherText) {
    // Each PC starts with the welcome note of its first start.
    std::map<std::string, QString> expected = bodiesHeld(a);
    expected.merge(bodiesHeld(b));
    ASSERT_EQ(expected.size(), 2U);
    const QString sharedBefore = QStringLiteral("우유, bread");
    const std::string shared = a.run("create " + hexOf("Shopping") + " " + hexOf(sharedBefore))["id"];
    const std::string forA = a.run("create " + hexOf("Plans") + " " + hexOf("Monday"))["id"];
    const std::string forB = a.run("create " + hexOf("Books") + " " + hexOf("Dune"))["id"];
    a.run("advance 600");
    ASSERT_NO_FATAL_FAILURE(syncUntilQuiet());
    expected.insert({{shared, sharedBefore}, {forA, QStringLiteral("Monday")}, {forB, QStringLiteral("Dune")}});
    EXPECT_EQ(bodiesHeld(a), expected);
    EXPECT_EQ(bodiesHeld(b), expected);

    // Apart, both change the shared note, and each one note of its own; each runs its rounds, whose
    // files wait on its own side.
    pair.pause();
    const QString sharedOnA = QStringLiteral("우유, bread, eggs (A)");
    const QString sharedOnB = QStringLiteral("우유, bread, butter (B)");
    a.run("type " + shared + " " + hexOf(sharedOnA));
    a.run("type " + forA + " " + hexOf("Monday, Tuesday"));
    b.run("type " + shared + " " + hexOf(sharedOnB));
    b.run("type " + forB + " " + hexOf("Dune, Emma"));
    for (SyncPeerProcess* pc : {&a, &b}) {
        pc->run("advance 600");
        pc->run("sync");
        pc->run("advance 30");
        pc->run("sync");
    }
    EXPECT_EQ(bodiesHeld(a)[shared], sharedOnA);
    EXPECT_EQ(bodiesHeld(b)[shared], sharedOnB);

    pair.resume();
    ASSERT_NO_FATAL_FAILURE(syncUntilQuiet());

    // Both PCs mark the shared note, and its comparison shows the same version of it on both: the
    // text that is not in the note.
    std::map<std::string, std::string> compared;
    std::map<std::string, QString> comparedBodies;
    for (SyncPeerProcess* pc : {&a, &b}) {
        EXPECT_EQ(pc->run("marked")["marked"], Json::array({shared})) << pc->name();
        const Json comparison = pc->run("compare " + shared);
        compared[pc->name()] = comparison["version"].get<std::string>();
        comparedBodies[pc->name()] = fromHex(comparison["body hex"].get<std::string>());
    }
    EXPECT_EQ(compared["A"], compared["B"]);
    EXPECT_EQ(comparedBodies["A"], comparedBodies["B"]);
    a.quit();
    b.quit();

    // The two stores hold the same rows: the five notes, none twice, none as a conflicting copy.
    const std::map<std::string, std::string> rowsA = notesRows(storageA);
    const std::map<std::string, std::string> rowsB = notesRows(storageB);
    EXPECT_EQ(rowsA, rowsB);
    std::set<std::string> ids;
    for (const auto& [id, payload] : rowsA) {
        ids.insert(id);
    }
    std::set<std::string> expectedIds;
    for (const auto& [id, body] : expected) {
        expectedIds.insert(id);
    }
    ASSERT_EQ(ids, expectedIds);
    // The changes that did not meet are both in.
    EXPECT_EQ(bodyOf(rowsA.at(forA)), QStringLiteral("Monday, Tuesday"));
    EXPECT_EQ(bodyOf(rowsA.at(forB)), QStringLiteral("Dune, Emma"));
    // The shared note holds one PC's text; the other's is the compared version, kept in the
    // history on both PCs.
    const QString kept = bodyOf(rowsA.at(shared));
    ASSERT_TRUE(kept == sharedOnA || kept == sharedOnB) << kept.toStdString();
    const QString other = kept == sharedOnA ? sharedOnB : sharedOnA;
    EXPECT_EQ(comparedBodies["A"], other);
    for (const QString& storage : {storageA, storageB}) {
        const std::map<std::string, QString> versions = historyBodies(storage, shared);
        ASSERT_TRUE(versions.count(compared["A"])) << storage.toStdString();
        EXPECT_EQ(versions.at(compared["A"]), other) << storage.toStdString();
    }
}

} // namespace
} // namespace notara::test
