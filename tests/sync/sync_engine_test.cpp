/*
 * Runs several simulated PCs, each with its own storage folder, over one shared sync folder and
 * compares the notes, histories, conflicts and files they end up with. A change made with put() or
 * purge() travels through rounds: the PC that made it needs a round to publish it, the receiver a
 * round to apply it, and the first PC another round to see the acknowledgement. The order of the
 * round() calls therefore decides which edits count as concurrent. Under the fixture, time is a
 * counter moved on by the test, so no result depends on the real clock. The last two tests use no
 * fixture and check how a missing folder and a damaged ledger are reported.
 */
#include "model/errors.h"
#include "support/temp_dir.h"
#include "sync/sync_engine.h"
#include "sync/sync_file.h"
#include "sync/sync_folder.h"
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace notara::sync {
namespace {

using test::at;
using test::noteFrom;
using test::notePayload;
using test::SimulatedPc;

// In microseconds, the unit of now_ and of the times handed to round().
constexpr std::int64_t kMinute = 60'000'000LL;

// PCs over one shared sync folder, as a sync client that has delivered everything would leave it.
class SyncEngineTest : public ::testing::Test {
protected:
    // The returned reference stays valid when more PCs are added, because the vectors hold
    // pointers and only those move when a vector grows.
    SimulatedPc& addPc() {
        storages_.push_back(std::make_unique<notara::test::TempDir>());
        pcs_.push_back(std::make_unique<SimulatedPc>(storages_.back()->path(), sync_.path()));
        return *pcs_.back();
    }
    // Returns the time after the step, so two calls never give the same time and a later round
    // always has a later clock.
    std::int64_t tick() { return now_ += kMinute; }
    // Rounds on every PC until nothing changes any more.
    void settle() {
        // The number of passes is fixed. The PCs take their turns in the order they were added, so
        // what the last one writes reaches the first only in the next pass, and the answer to that
        // takes its turn after it.
        for (int pass = 0; pass < 4; ++pass) {
            for (auto& pc : pcs_) {
                pc->round(tick());
            }
        }
    }
    // The notes made on the first PC and synced to the others.
    void share(const std::vector<SimulatedPc*>& pcs, const std::vector<std::string>& noteIds) {
        // The first PC gets the notes before any round runs and comes first in the loop below, so
        // its files are in the folder when the others read it. It sees their acknowledgements only
        // if it is listed again at the end.
        for (const std::string& noteId : noteIds) {
            pcs.front()->put(noteId, notePayload(noteId));
        }
        for (SimulatedPc* pc : pcs) {
            pc->round(tick());
        }
    }
    // The names of the files this PC itself has published, taken from its device folder inside the
    // shared folder.
    QStringList ownFiles(SimulatedPc& pc) {
        return QDir(deviceFolderPath(sync_.path(), pc.engine().deviceId())).entryList(QDir::Files);
    }

    // Members are destroyed in reverse order, so the PCs go before the storage folders and the
    // sync folder they work in. Keep pcs_ below both.
    notara::test::TempDir sync_;
    std::vector<std::unique_ptr<notara::test::TempDir>> storages_;
    std::vector<std::unique_ptr<SimulatedPc>> pcs_;
    std::int64_t now_ = at(0).microsecondsSinceEpoch();
};

// Decodes the payload, applies the change and encodes it again. The fields that `edit` leaves
// alone keep their values, which lets the merge tests change exactly one side's title, body or
// folder.
std::string edited(const std::string& payload, const std::function<void(Note&)>& edit) {
    Note note = noteFrom(payload);
    edit(note);
    return test::payloadOf(note);
}

TEST_F(SyncEngineTest, ANoteMadeOnOnePcArrivesOnTheOtherWithItsVersion) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    EXPECT_NE(a.engine().deviceId(), b.engine().deviceId());
    a.put("n1", notePayload("n1"));
    a.round(tick());
    const SimulatedPc::Round round = b.round(tick());
    ASSERT_EQ(round.plan.outcomes.size(), 1U);
    // No expected payload: B had no such note before this round, so the outcome creates one
    // instead of replacing one.
    EXPECT_EQ(round.plan.outcomes[0].expected, nullptr);
    EXPECT_EQ(b.noteMap(), a.noteMap());
    EXPECT_EQ(b.history(), a.history());
    ASSERT_EQ(b.history().size(), 1U);
    EXPECT_EQ(b.history().begin()->second.reason, kSyncReason);

    // An edit travels back as a version made from the first.
    b.put("n1", edited(*b.payload("n1"), [](Note& n) { n.body = "changed on B"; }));
    b.round(tick());
    a.round(tick());
    EXPECT_EQ(noteFrom(*a.payload("n1")).body, "changed on B");
    EXPECT_EQ(a.history(), b.history());
    EXPECT_TRUE(a.engine().conflicts().empty());
    // Once each has acknowledged what the other wrote, quiet rounds change and write nothing: a
    // file that only acknowledges is not acknowledged in turn.
    settle();
    // The names are compared before and after the six rounds below, so even an extra file that
    // carries no note change would be noticed.
    const QStringList filesOfA = ownFiles(a);
    const QStringList filesOfB = ownFiles(b);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(a.round(tick()).plan.isEmpty());
        EXPECT_TRUE(b.round(tick()).plan.isEmpty());
    }
    EXPECT_EQ(ownFiles(a), filesOfA);
    EXPECT_EQ(ownFiles(b), filesOfB);
    EXPECT_TRUE(a.engine().status().everyPcUpToDate);
    EXPECT_TRUE(b.engine().status().everyPcUpToDate);

    // Those quiet rounds are skipped without reading the ledger; news on either side still ends
    // the quiet: an edit here, a file from the other PC, a version the history kept.
    EXPECT_TRUE(b.round(tick()).plan.quiet);
    a.put("n1", edited(*a.payload("n1"), [](Note& n) { n.body = "changed on A after the quiet"; }));
    EXPECT_FALSE(a.round(tick()).plan.quiet);
    EXPECT_FALSE(b.round(tick()).plan.quiet);
    EXPECT_EQ(noteFrom(*b.payload("n1")).body, "changed on A after the quiet");
    settle();
    EXPECT_TRUE(b.round(tick()).plan.quiet);
    // Adds a version to B's history without touching the note's payload, so the round that follows
    // has only the history to publish.
    b.keepVersion("n1", std::string(32, 'c'), tick());
    EXPECT_FALSE(b.round(tick()).plan.quiet);
    a.round(tick());
    EXPECT_EQ(a.history(), b.history());
}

// Both PCs start from the same shared version and edit before either runs a round. Both change the
// body, which cannot be merged, while the title changes on B only.
TEST_F(SyncEngineTest, ConcurrentBodyEditsMergeToOneNoteWithTheOtherKeptAndMarked) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    share({&a, &b}, {"n1"});
    a.put("n1", edited(*a.payload("n1"), [](Note& n) {
              n.body = "A's body";
              n.updatedAt = at(10);
          }));
    b.put("n1", edited(*b.payload("n1"), [](Note& n) {
              n.body = "B's body";
              n.title = "B's title";
              n.updatedAt = at(20);
          }));
    a.round(tick());
    b.round(tick()); // B's version is the later one
    settle();
    EXPECT_EQ(a.noteMap(), b.noteMap());
    const Note merged = noteFrom(*a.payload("n1"));
    EXPECT_EQ(merged.body, "B's body");
    EXPECT_EQ(merged.title, "B's title");
    EXPECT_EQ(merged.updatedAt, at(20));
    for (SimulatedPc* pc : {&a, &b}) {
        const std::vector<SyncConflict> conflicts = pc->engine().conflicts();
        ASSERT_EQ(conflicts.size(), 1U);
        EXPECT_EQ(conflicts[0].noteId, "n1");
        // The losing side's whole note is in the history.
        ASSERT_EQ(pc->history().count(conflicts[0].otherVersion), 1U);
        EXPECT_EQ(noteFrom(pc->history().at(conflicts[0].otherVersion).payload).body, "A's body");
    }
    EXPECT_EQ(a.history(), b.history());
    // Dismissing is local to one PC: A's list is empty at once, while B, which has run no round
    // since, still shows its mark.
    a.engine().dismissConflict("n1");
    EXPECT_TRUE(a.engine().conflicts().empty());
    EXPECT_EQ(b.engine().conflicts().size(), 1U);
}

TEST_F(SyncEngineTest, APurgeWinsOverAConcurrentEditAndTheNoteNeverComesBack) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    share({&a, &b}, {"n1", "n2"});
    a.purge("n1");
    b.put("n1", edited(*b.payload("n1"), [](Note& n) { n.body = "edited meanwhile"; }));
    // B publishes its edit before A publishes the purge, so A meets an edit of a note it has
    // already purged and must still drop it.
    b.round(tick());
    a.round(tick());
    settle();
    EXPECT_FALSE(a.payload("n1").has_value());
    EXPECT_FALSE(b.payload("n1").has_value());
    for (SimulatedPc* pc : {&a, &b}) {
        for (const auto& [id, version] : pc->history()) {
            EXPECT_NE(version.noteId, "n1");
        }
    }
    // Even an edit held back on a PC that had not yet heard of the purge does not revive it.
    SimulatedPc& c = addPc();
    // C has run no round yet, so its n1 is made without knowledge of the purge. n2 must still
    // reach it, which shows that the purge holds back one note and not the whole folder.
    c.put("n1", notePayload("n1"));
    c.round(tick());
    settle();
    for (SimulatedPc* pc : {&a, &b, &c}) {
        EXPECT_FALSE(pc->payload("n1").has_value());
        EXPECT_TRUE(pc->payload("n2").has_value());
    }
}

// Both PCs hold notes before they first meet, so there is no common version to merge from. Three
// notes on each side, two ids of them shared, make 3 + 3 - 2 = 4 notes. Equal payloads under one
// id must not count as a conflict, so only "differs" is marked.
TEST_F(SyncEngineTest, APcJoiningMergesItsNotesWithTheFolders) {
    SimulatedPc& a = addPc();
    a.put("same", notePayload("same"));
    a.put("differs", notePayload("differs", [](Note& n) { n.body = "A"; }));
    a.put("onlyA", notePayload("onlyA"));
    a.round(tick());
    SimulatedPc& b = addPc();
    b.put("same", notePayload("same"));
    b.put("differs", notePayload("differs", [](Note& n) {
              n.body = "B";
              n.updatedAt = at(5);
          }));
    b.put("onlyB", notePayload("onlyB"));
    b.round(tick());
    settle();
    EXPECT_EQ(a.noteMap(), b.noteMap());
    EXPECT_EQ(a.noteMap().size(), 4U);
    EXPECT_EQ(*a.payload("same"), notePayload("same"));
    ASSERT_EQ(b.engine().conflicts().size(), 1U);
    EXPECT_EQ(b.engine().conflicts()[0].noteId, "differs");
    // Neither side replaced the other: the later body won, the other is in the history.
    EXPECT_EQ(noteFrom(*a.payload("differs")).body, "B");
    EXPECT_EQ(noteFrom(a.history().at(b.engine().conflicts()[0].otherVersion).payload).body, "A");
}

TEST_F(SyncEngineTest, TrashingMostNotesOnOnePcAsksTheOthersFirst) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    for (int i = 0; i < 10; ++i) {
        a.put("n" + std::to_string(i), notePayload("n" + std::to_string(i)));
    }
    a.round(tick());
    // Ten notes arriving on an empty PC are no reason to ask; only removals are counted.
    EXPECT_FALSE(b.round(tick()).plan.needsConfirmation());
    for (int i = 0; i < 6; ++i) {
        a.put("n" + std::to_string(i),
              edited(*a.payload("n" + std::to_string(i)), [](Note& n) { n.deletedAt = at(3); }));
    }
    // The PC on which the notes were trashed is not asked about its own doing. The question comes
    // up on B, where 6 of 10 active notes would go.
    EXPECT_FALSE(a.round(tick()).plan.needsConfirmation());
    const SimulatedPc::Round round = b.round(tick());
    EXPECT_EQ(round.plan.activeBefore, 10U);
    EXPECT_EQ(round.plan.trashedOrPurged, 6U);
    EXPECT_TRUE(round.plan.needsConfirmation());
}

// prepare() alone must leave nothing behind that changes the next result: a program that stops
// before committing has to arrive at the same payload again. The input, its time included, is the
// same for both calls. A changed the title and B the folder, so the merge takes both without a
// conflict.
TEST_F(SyncEngineTest, ARoundNeverCommittedIsReachedAgainWithTheSameMerge) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    share({&a, &b}, {"n1"});
    a.put("n1", edited(*a.payload("n1"), [](Note& n) { n.title = "A"; }));
    b.put("n1", edited(*b.payload("n1"), [](Note& n) { n.folder = "B"; }));
    a.round(tick());
    SyncInput input;
    input.notes = b.notes();
    input.now = tick();
    TaskProgress progress;
    const SyncPlan first = b.engine().prepare(input, progress);
    const SyncPlan second = b.engine().prepare(input, progress);
    ASSERT_EQ(first.outcomes.size(), 1U);
    ASSERT_EQ(second.outcomes.size(), 1U);
    EXPECT_EQ(first.outcomes[0].payload, second.outcomes[0].payload);
    const Note merged = noteFrom(*first.outcomes[0].payload);
    EXPECT_EQ(merged.title, "A");
    EXPECT_EQ(merged.folder, "B");
    EXPECT_FALSE(first.outcomes[0].conflict);
}

TEST_F(SyncEngineTest, FilesStillArrivingAreWaitedForAndSyncClientsCopiesAreRead) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    a.put("n1", notePayload("n1"));
    a.round(tick());
    const QString folder = deviceFolderPath(sync_.path(), a.engine().deviceId());
    const QString name = ownFiles(a).front();
    QFile file(folder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The complete file is taken away so that B can first meet it in the unfinished states made
    // below; its bytes are kept in memory.
    ASSERT_TRUE(QFile::remove(folder + u'/' + name));

    // Half downloaded under a sync client's temporary name and under the final name.
    const QString stem = name.left(name.size() - int(std::strlen(kSyncFileSuffix)));
    notara::test::TempDir scratch;
    const auto put = [&](const QString& fileName, const QByteArray& content) {
        QFile out(folder + u'/' + fileName);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    // The temporary file holds all the bytes, yet B must not read it under this name; the final
    // name holds only the first half. B therefore reports that it is waiting and applies nothing.
    put(".syncthing." + name + ".tmp", bytes);
    put(name, bytes.left(bytes.size() / 2));
    SimulatedPc::Round round = b.round(tick());
    EXPECT_TRUE(round.plan.waitingForFiles);
    EXPECT_TRUE(round.plan.outcomes.empty());
    EXPECT_FALSE(b.engine().status().everyPcUpToDate);

    // The whole file arrives as a conflict copy beside the partial one.
    put(stem + " (A's conflicted copy 2025-01-02).notara-sync", bytes);
    round = b.round(tick());
    // The partial file still lies under the final name, but no longer holds the round up once the
    // same content is readable under the copy's name.
    EXPECT_FALSE(round.plan.waitingForFiles);
    EXPECT_EQ(b.noteMap(), a.noteMap());
}

TEST_F(SyncEngineTest, StatusSaysWhenEveryPcHasEverything) {
    SimulatedPc& a = addPc();
    EXPECT_FALSE(a.engine().status().lastSyncAt.has_value());
    a.put("n1", notePayload("n1"));
    a.round(tick());
    EXPECT_TRUE(a.engine().status().lastSyncAt.has_value());
    EXPECT_EQ(a.engine().status().otherPcs, 0U);
    SimulatedPc& b = addPc();
    b.round(tick());
    a.round(tick());
    EXPECT_EQ(a.engine().status().otherPcs, 1U);
    EXPECT_TRUE(a.engine().status().everyPcUpToDate);
    a.put("n1", notePayload("n1", [](Note& n) { n.body = "new"; }));
    // A has published the edit but B has not acknowledged it. It takes B's round and then one more
    // of A's before A can say that every PC is up to date.
    a.round(tick());
    EXPECT_FALSE(a.engine().status().everyPcUpToDate);
    b.round(tick());
    a.round(tick());
    EXPECT_TRUE(a.engine().status().everyPcUpToDate);
}

TEST_F(SyncEngineTest, ManyRoundsCompactAndAPcComingBackLaterMergesFromTheSnapshot) {
    SimulatedPc& a = addPc();
    SimulatedPc& b = addPc();
    SimulatedPc& away = addPc();
    // A is listed twice so that it also reads what the other two wrote in answer to its notes.
    share({&a, &b, &away, &a}, {"n1", "n2"});
    // `away` edits n2 and goes quiet; its edit was never published.
    away.put("n2", edited(*away.payload("n2"), [](Note& n) { n.title = "from away"; }));
    // The rounds are run by hand because settle() would include `away`, which has to stay silent
    // here.
    for (int i = 0; i < 80; ++i) {
        a.put("n1", edited(*a.payload("n1"), [i](Note& n) { n.body = QString::number(i); }));
        a.round(tick());
        b.round(tick());
    }
    // Files that only `away` has not applied are kept for it.
    EXPECT_GT(ownFiles(a).size(), 75);
    // Moves the clock on by 91 days in one step. After such a silence A's files are no longer held
    // back for `away`, and the count falls from above 75 to 66 at most.
    now_ += 91LL * 24 * 60 * kMinute;
    a.put("n1", edited(*a.payload("n1"), [](Note& n) { n.body = "after the silence"; }));
    a.round(tick());
    b.round(tick());
    a.round(tick());
    // Only the files since the newest snapshot are left.
    EXPECT_LE(ownFiles(a).size(), 66);

    // The files `away` missed are gone, so it has to catch up from the snapshot and still bring in
    // its unpublished title. Nobody else changed n2, so there is no conflict to mark.
    away.round(tick());
    settle();
    EXPECT_EQ(away.noteMap(), a.noteMap());
    EXPECT_EQ(noteFrom(*a.payload("n1")).body, "after the silence");
    EXPECT_EQ(noteFrom(*a.payload("n2")).title, "from away");
    EXPECT_TRUE(away.engine().conflicts().empty());
    // A PC joining now reads everything from the snapshot.
    SimulatedPc& late = addPc();
    late.round(tick());
    EXPECT_EQ(late.noteMap(), a.noteMap());
}

// With at most 2000 entries in a file, 4500 notes need three files: two full ones would hold only
// 4000.
TEST_F(SyncEngineTest, AFirstPublicationOfManyNotesIsSplitIntoFilesOfBoundedSize) {
    SimulatedPc& a = addPc();
    for (int i = 0; i < 4500; ++i) {
        a.put("n" + std::to_string(i), notePayload("n" + std::to_string(i)));
    }
    a.round(tick());
    const QStringList files = ownFiles(a);
    ASSERT_EQ(files.size(), 3);
    for (const QString& name : files) {
        const QByteArray bytes = sync_.readFile(QLatin1String(kSyncSubfolder) + u'/' +
                                                QString::fromStdString(a.engine().deviceId()) + u'/' + name);
        // The view points into `bytes`, which must outlive the call. An unreadable file gives no
        // value, which the assertion catches before the entries are counted.
        const std::optional<SyncFile> file =
            readSyncFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        ASSERT_TRUE(file.has_value());
        EXPECT_LE(file->entries.size(), 2000U);
    }
    SimulatedPc& b = addPc();
    b.round(tick());
    EXPECT_EQ(b.noteMap(), a.noteMap());
}

TEST_F(SyncEngineTest, AnotherSyncFolderGetsEverythingPublishedAgain) {
    SimulatedPc& a = addPc();
    a.put("n1", notePayload("n1"));
    a.round(tick());
    notara::test::TempDir other;
    // Uses the first PC's storage folder, and with it the same ledger, but another sync folder.
    // The ledger already records n1 as published, so publishing only what is new since then would
    // leave the other folder without it.
    auto moved = std::make_unique<SimulatedPc>(storages_.front()->path(), other.path());
    moved->put("n1", *a.payload("n1"));
    moved->round(tick());
    // Declared before `b` so that the storage folder is removed after the PC that uses it.
    auto fresh = std::make_unique<notara::test::TempDir>();
    SimulatedPc b(fresh->path(), other.path());
    b.round(tick());
    EXPECT_EQ(b.noteMap(), a.noteMap());
}

TEST(SyncFolderTest, AMissingSyncFolderIsAnErrorAndIsNotMadeAnew) {
    notara::test::TempDir storage;
    notara::test::TempDir parent;
    const QString missing = parent.file("not mounted");
    // Constructing the PC on a missing folder must succeed; the error is expected from the round.
    // Creating the folder instead would make a drive that is not mounted look like an empty sync
    // folder.
    SimulatedPc pc(storage.path(), missing);
    pc.put("n1", notePayload("n1"));
    EXPECT_THROW(pc.round(at(0).microsecondsSinceEpoch()), FileSystemError);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(SyncLedgerTest, ADamagedLedgerIsAnErrorNotAFreshStart) {
    notara::test::TempDir storage;
    notara::test::TempDir sync;
    std::string device;
    {
        // The inner block ends this engine before the next one opens the same ledger, so the equal
        // id can only come from what was stored.
        SyncEngine engine(storage.path(), sync.path());
        device = engine.deviceId();
    }
    {
        SyncEngine again(storage.path(), sync.path());
        EXPECT_EQ(again.deviceId(), device);
    }
    storage.writeFile(SyncEngine::kLedgerFileName,
                      QByteArray("this is not a database, it only sits where one should"));
    // Starting afresh here would silently give the PC a new device id and lose what it knew about
    // the sync, so content that is not a ledger has to raise an error.
    EXPECT_THROW(SyncEngine(storage.path(), sync.path()), FormatError);
    QFile::remove(storage.file(SyncEngine::kLedgerFileName));
    storage.writeFile(SyncEngine::kLedgerFileName, QByteArray());
    // An empty file is what an interrupted creation leaves; it becomes a ledger.
    EXPECT_NO_THROW(SyncEngine(storage.path(), sync.path()));
}

} // namespace
} // namespace notara::sync
