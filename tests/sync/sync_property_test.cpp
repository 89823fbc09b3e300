// Several PCs, each with its own storage folder and its own copy of the sync folder, and between
// the copies a sync client that delays, reorders, duplicates, cuts short, drops and renames files.
// Whatever it does, once it has delivered everything the PCs hold the same notes, every version
// made anywhere is in every history, and nothing purged ever comes back.

#include "support/temp_dir.h"
#include "sync/sync_engine.h"
#include "sync/sync_folder.h"
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <random>
#include <set>

namespace notara::sync {
namespace {

using test::noteFrom;
using test::payloadOf;
using test::SimulatedPc;

// Times in this test are counted in microseconds.
constexpr std::int64_t kSecond = 1'000'000LL;

// Creates missing folders and truncates what is there, so a whole delivery replaces an earlier cut
// one. A failed ASSERT leaves only this function; the caller goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Moves each PC's files from its own copy of the sync folder to the others' copies, badly.
class HostileSyncClient {
public:
    // Keeps a reference to the caller's generator, so the client's choices and the run's
    // operations come from one seeded sequence, and the generator must outlive the client.
    // setDeviceIds() has to be called before the first step, because ownedBy() looks the ids up by
    // index.
    HostileSyncClient(std::vector<QString> copies, std::mt19937_64& random)
        : copies_(std::move(copies)), random_(random) {}

    void step() { exchange(false); }
    // Everything delivered whole under its own name, every removal carried out.
    void deliverEverything() { exchange(true); }

private:
    // Where one file stands in one target copy. Partial is a cut write under the file's real name;
    // Whole means complete bytes under at least one name, which may be a conflict name only.
    enum class State { Missing, Partial, Whole };
    struct Delivery {
        State state = State::Missing;
        // Names it was written under in that copy.
        std::set<QString> names;
    };
    // The bytes are read once, when the file is first seen in its writer's folder, so files are
    // taken to be unchanging after that. The removed flag is never taken back. Targets are keyed
    // by the PC's index and start out as Missing.
    struct Tracked {
        QByteArray bytes;
        bool removed = false;
        std::map<std::size_t, Delivery> to;
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

    // The marker goes between stem and suffix, so each variant still begins with the original stem
    // and ends in kSyncFileSuffix.
    QString copyName(const QString& name) {
        const QString stem = name.left(name.size() - int(std::strlen(kSyncFileSuffix)));
        switch (std::uniform_int_distribution<int>(0, 3)(random_)) {
        case 0:
            return stem + ".sync-conflict-20250102-030405-ABCDEFG" + kSyncFileSuffix;
        case 1:
            return stem + " (Kim's conflicted copy 2025-01-02)" + kSyncFileSuffix;
        case 2:
            return stem + " (1)" + kSyncFileSuffix;
        default:
            return stem + "-DESKTOP-PC" + kSyncFileSuffix;
        }
    }

    // Works in two phases: first it scans what each PC has in its own device folder, then it
    // offers every tracked file to every other copy. With the scan first, a file its writer has
    // just deleted is treated as removed in the same pass. `everything` turns the chances into
    // certainties.
    void exchange(bool everything) {
        // What each PC has in its own folder now.
        for (std::size_t origin = 0; origin < copies_.size(); ++origin) {
            const QDir root(QDir(copies_[origin]).filePath(kSyncSubfolder));
            std::set<QString> present;
            for (const QString& device : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                // A copy also holds the folders of other PCs, put there by deliveries. Only the
                // folder named after this PC's device id is its own; the rest are skipped below,
                // or delivered files would be taken for files this PC wrote.
                if (!owners_.count(device) && ownedBy(origin, device)) {
                    owners_[device] = origin;
                }
                if (owners_.count(device) == 0 || owners_[device] != origin) {
                    continue;
                }
                for (const QString& name : QDir(root.filePath(device)).entryList(QDir::Files)) {
                    const QString relative = device + u'/' + name;
                    present.insert(relative);
                    if (!files_.count(relative)) {
                        QFile file(root.filePath(relative));
                        if (file.open(QIODevice::ReadOnly)) {
                            files_[relative].bytes = file.readAll();
                        }
                    }
                }
            }
            // A tracked file of this writer that is no longer in its folder was deleted by it. The
            // flag makes deliver() take it out of the other copies, now or in a later pass.
            for (auto& [relative, tracked] : files_) {
                if (owners_[relative.section(u'/', 0, 0)] == origin && !present.count(relative)) {
                    tracked.removed = true;
                }
            }
        }
        // Deliveries, in a shuffled order.
        // By writer and sequence (names begin with it) before the shuffle: device ids and nonces
        // are random, and the run must not depend on them.
        std::vector<std::pair<std::size_t, QString>> byWriter;
        for (const auto& [relative, tracked] : files_) {
            byWriter.emplace_back(owners_[relative.section(u'/', 0, 0)], relative.section(u'/', 1));
        }
        std::sort(byWriter.begin(), byWriter.end());
        std::vector<QString> order;
        for (const auto& [writer, name] : byWriter) {
            order.push_back(deviceIds_[writer] + u'/' + name);
        }
        // No PC reads during a pass, so the order shows only in which file gets which random draw.
        // Files reach a PC out of sequence because each one waits its own number of passes.
        std::shuffle(order.begin(), order.end(), random_);
        for (const QString& relative : order) {
            Tracked& tracked = files_[relative];
            const std::size_t origin = owners_[relative.section(u'/', 0, 0)];
            for (std::size_t target = 0; target < copies_.size(); ++target) {
                if (target != origin) {
                    deliver(relative, tracked, target, everything);
                }
            }
        }
    }

    // Moves one file in one target copy by at most one state per call. Removal is looked at first,
    // so a removed file is never delivered again; then comes the complete delivery, and last the
    // random one.
    void deliver(const QString& relative, Tracked& tracked, std::size_t target, bool everything) {
        Delivery& delivery = tracked.to[target];
        const QString folder = QDir(copies_[target]).filePath(kSyncSubfolder);
        const QString device = relative.section(u'/', 0, 0);
        const QString name = relative.section(u'/', 1);
        if (tracked.removed) {
            if (everything || chance(0.3)) {
                for (const QString& written : delivery.names) {
                    // Conflict copies are sometimes left behind, as sync clients do.
                    if (written == name || everything || chance(0.5)) {
                        QFile::remove(folder + u'/' + device + u'/' + written);
                    }
                }
                // Names left behind are forgotten along with the removed ones, so this client
                // never takes a stray conflict copy away, not even in a complete delivery.
                delivery.names.clear();
                delivery.state = State::Missing;
            }
            return;
        }
        if (everything) {
            // Being whole under a conflict name alone is not enough here: the file is then also
            // written under its real name, and the conflict copy stays beside it.
            if (delivery.state == State::Whole && delivery.names.count(name) != 0) {
                return;
            }
            writeBytes(folder + u'/' + relative, tracked.bytes);
            delivery.names.insert(name);
            delivery.state = State::Whole;
            return;
        }
        // Of the missing files 35 in 100 move in a pass. About 5 of those arrive cut (0.35 * 0.15)
        // and about 30 whole. One in five whole ones comes under a conflict name, and half of
        // these bring the original as well.
        switch (delivery.state) {
        case State::Missing:
            if (!chance(0.35)) {
                return; // later
            }
            if (chance(0.15)) {
                // The cut is between 0 and size - 1 bytes, so a partial file may be empty but
                // always lacks at least its last byte. The range needs a file of one byte or more.
                const qsizetype cut =
                    std::uniform_int_distribution<qsizetype>(0, tracked.bytes.size() - 1)(random_);
                writeBytes(folder + u'/' + relative, tracked.bytes.left(cut));
                delivery.names.insert(name);
                delivery.state = State::Partial;
                return;
            }
            {
                const bool asCopy = chance(0.2);
                const QString written = asCopy ? copyName(name) : name;
                writeBytes(folder + u'/' + device + u'/' + written, tracked.bytes);
                delivery.names.insert(written);
                if (asCopy && chance(0.5)) {
                    writeBytes(folder + u'/' + relative, tracked.bytes); // the original too
                    delivery.names.insert(name);
                }
                delivery.state = State::Whole;
            }
            return;
        case State::Partial:
            if (chance(0.5)) {
                // Cut files are only written under the real name, which is already in `names`, so
                // overwriting that one file completes the delivery.
                writeBytes(folder + u'/' + relative, tracked.bytes);
                delivery.state = State::Whole;
            }
            return;
        case State::Whole:
            // Going back to Missing puts the file through the same draws again, so it may return
            // cut or under another name.
            if (chance(0.02)) {
                // Dropped: the client lost it and brings it again later.
                for (const QString& written : delivery.names) {
                    QFile::remove(folder + u'/' + device + u'/' + written);
                }
                delivery.names.clear();
                delivery.state = State::Missing;
            }
            return;
        }
    }

    bool ownedBy(std::size_t origin, const QString& device) const { return deviceIds_.at(origin) == device; }

public:
    // The ids must be in the order of the copies: the index is what joins a PC, its copy and its
    // device id.
    void setDeviceIds(std::vector<QString> ids) { deviceIds_ = std::move(ids); }

private:
    std::vector<QString> copies_;
    std::vector<QString> deviceIds_;
    std::mt19937_64& random_;
    // Device folder name to the index of the PC that writes it, filled in when the folder first
    // appears.
    std::map<QString, std::size_t> owners_;
    // Keyed by "device/name", the path below the sync subfolder. Entries stay after a removal, so
    // that copies still holding the file can lose it later.
    std::map<QString, Tracked> files_;
};

// Drives the PCs and the client from one seed and records what has to hold at the end: notes made,
// notes purged, versions seen and conflicts marked. run() comes before the checks, and
// checkFailSafe() comes last, because it trashes notes and leaves the PCs out of step.
class PropertyRun {
public:
    // Sets up three to five PCs. The vectors are parallel, one entry per PC at the same index, and
    // each PC's clock is off by a fixed -5 to 5 seconds for the whole run.
    explicit PropertyRun(std::uint64_t seed) : random_(seed) {
        const std::size_t count = std::uniform_int_distribution<std::size_t>(3, 5)(random_);
        std::vector<QString> copies;
        std::vector<QString> ids;
        for (std::size_t i = 0; i < count; ++i) {
            storages_.push_back(std::make_unique<notara::test::TempDir>());
            copies_.push_back(std::make_unique<notara::test::TempDir>());
            pcs_.push_back(std::make_unique<SimulatedPc>(storages_.back()->path(), copies_.back()->path()));
            copies.push_back(copies_.back()->path());
            ids.push_back(QString::fromStdString(pcs_.back()->engine().deviceId()));
            skew_.push_back(std::uniform_int_distribution<std::int64_t>(-5, 5)(random_) * kSecond);
            knownPurged_.emplace_back();
            everMarked_.emplace_back();
        }
        client_ = std::make_unique<HostileSyncClient>(copies, random_);
        client_->setDeviceIds(ids);
    }

    void run(int operations) {
        // One note every PC holds, then changed on two PCs at once: a conflict every PC must mark.
        makeNote(0);
        const std::string contested = pcs_[0]->notes().front().id;
        contested_ = contested;
        // Every PC has to hold the note before the two edits, so that both start from a shared
        // state.
        settle();
        for (int i = 0; i < operations; ++i) {
            // With 250 operations this happens at i = 83. Both PCs run their round right after the
            // edits, with no client step in between, so neither can have seen the other's body
            // when it records its own.
            if (i == operations / 3) {
                editBody(*pcs_[0], contested, "first PC's body");
                editBody(*pcs_[1], contested, "second PC's body");
                round(0);
                round(1);
            }
            randomOperation();
        }
        // The busy PC leaves undelivered files behind, so settling has to follow it before
        // anything is compared.
        busyPc();
        settle();
    }

    void checkConverged() {
        // Every PC is compared with the first one, which makes them all equal to each other when
        // the check passes.
        const std::map<std::string, std::string> first = pcs_[0]->noteMap();
        std::set<std::string> expectedVersions;
        // Versions of purged notes are not expected, since a purged note's history must be gone
        // from every PC, as checked further down.
        for (const auto& [id, noteId] : madeVersions_) {
            if (!purged_.count(noteId)) {
                expectedVersions.insert(id);
            }
        }
        for (std::size_t i = 0; i < pcs_.size(); ++i) {
            SCOPED_TRACE("PC " + std::to_string(i));
            SimulatedPc& pc = *pcs_[i];
            EXPECT_EQ(pc.noteMap(), first);
            std::set<std::string> ids;
            for (const LocalNote& note : pc.notes()) {
                EXPECT_TRUE(ids.insert(note.id).second) << "a note held twice";
                EXPECT_EQ(purged_.count(note.id), 0U) << "a purged note came back";
            }
            for (const std::string& id : expectedVersions) {
                EXPECT_EQ(pc.history().count(id), 1U)
                    << "version " << id << " of " << madeVersions_.at(id) << " missing";
            }
            for (const auto& [id, version] : pc.history()) {
                EXPECT_EQ(purged_.count(version.noteId), 0U) << "history of a purged note";
            }
            // Looks at the marks collected after each round, not at the present ones, so a mark
            // that was gone again by the end still counts.
            EXPECT_EQ(everMarked_[i].count(contested_), 1U) << "the concurrent body edits were not marked";
            EXPECT_TRUE(pc.engine().status().everyPcUpToDate);
        }
        // Every note made and not purged is there.
        for (const std::string& id : created_) {
            EXPECT_EQ(first.count(id), purged_.count(id) ? 0U : 1U) << id;
        }
    }

    // One PC trashes most of its active notes: the others' next plan asks first.
    void checkFailSafe() {
        SimulatedPc& pc = *pcs_[0];
        std::vector<std::string> active;
        for (const LocalNote& note : pc.notes()) {
            if (!noteFrom(*note.payload).isTrashed()) {
                active.push_back(note.id);
            }
        }
        // With fewer than four active notes the check ends here without testing anything.
        if (active.size() < 4) {
            return;
        }
        // Trashes three quarters of the active notes, rounded up: of 8 notes 6, since 5 * 4 < 24
        // but 6 * 4 is not; of 5 notes 4, since 3 * 4 < 15 but 4 * 4 is not.
        for (std::size_t i = 0; i * 4 < active.size() * 3; ++i) {
            change(pc, active[i],
                   [&](Note& n) { n.deletedAt = DateTime::fromMicrosecondsSinceEpoch(now_, true); });
        }
        round(0);
        client_->deliverEverything();
        // PC 0 made the change and is left out. The others only prepare a plan; the test does not
        // go on to carry it out.
        for (std::size_t i = 1; i < pcs_.size(); ++i) {
            SyncInput input;
            input.notes = pcs_[i]->notes();
            input.now = tick();
            TaskProgress progress;
            EXPECT_TRUE(pcs_[i]->engine().prepare(input, progress).needsConfirmation()) << "PC " << i;
        }
    }

private:
    // Moves the clock all PCs share on by 1 to 90 seconds and gives the new time, so it never
    // stands still or runs back between two calls.
    std::int64_t tick() {
        return now_ += std::uniform_int_distribution<std::int64_t>(1, 90)(random_) * kSecond;
    }
    // Each call also advances the shared clock. The skew can turn the order of stamps round: a PC
    // 5 seconds ahead stamps t + 5, and one 5 seconds behind, acting a second later, stamps t - 4.
    std::int64_t timeOf(std::size_t pc) { return tick() + skew_[pc]; }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // Takes 32 hex digits from the seeded generator, four bits of each draw, so the ids are the
    // same in every run of a seed.
    std::string randomId() {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string id;
        for (int i = 0; i < 32; ++i) {
            id += kHex[random_() & 0xFU];
        }
        return id;
    }
    // The list must not be empty, or size() - 1 would wrap round; callers check that first. The
    // result refers into the list, so they copy the id out at once.
    template <typename T> const T& pick(const std::vector<T>& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random_)];
    }
    std::size_t pickPc() { return std::uniform_int_distribution<std::size_t>(0, pcs_.size() - 1)(random_); }

    // Edits a note as a save on that PC would: decode the payload, change it, stamp it, put it
    // back. A note the PC does not hold is passed over. The stamp is now_ as it stands, without
    // the PC's skew, so callers move the clock on beforehand.
    void change(SimulatedPc& pc, const std::string& noteId, const std::function<void(Note&)>& edit) {
        const std::optional<std::string> payload = pc.payload(noteId);
        if (!payload) {
            return;
        }
        Note note = noteFrom(*payload);
        edit(note);
        note.updatedAt = DateTime::fromMicrosecondsSinceEpoch(now_, true);
        pc.put(noteId, payloadOf(note));
    }
    void editBody(SimulatedPc& pc, const std::string& noteId, const QString& body) {
        change(pc, noteId, [&](Note& n) {
            n.body = body;
            n.bodyStyles.clear();
        });
    }

    void makeNote(std::size_t index) {
        // The counter is shared by all PCs, so ids never clash; the run's first note is "pc0-1".
        const std::string id = "pc" + std::to_string(index) + "-" + std::to_string(++counter_);
        Note note = test::baseNote(id);
        note.createdAt = note.updatedAt = DateTime::fromMicrosecondsSinceEpoch(timeOf(index), true);
        pcs_[index]->put(id, payloadOf(note));
        created_.insert(id);
    }

    void editRandomNote(SimulatedPc& pc) {
        if (pc.notes().empty()) {
            return;
        }
        const std::string id = pick(pc.notes()).id;
        const int word = std::uniform_int_distribution<int>(0, 1000)(random_);
        // Bodies get two of the ten cases and the other kinds of change one each, so PCs often
        // change different fields of the same note between two syncs.
        switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
        case 0:
        case 1:
            editBody(pc, id, QStringLiteral("body %1").arg(word));
            break;
        case 2:
            change(pc, id, [&](Note& n) {
                n.title = QStringLiteral("title %1").arg(word);
                n.hasAutomaticTitle = false;
            });
            break;
        case 3:
            change(pc, id, [&](Note& n) {
                if (chance(0.5) && !n.tags.isEmpty()) {
                    n.tags.removeFirst();
                } else {
                    // Only the seven tags t0 to t6 exist, so different PCs often add or remove the
                    // same one.
                    n.tags.append(QStringLiteral("t%1").arg(word % 7));
                    n.tags.removeDuplicates();
                }
            });
            break;
        case 4:
            change(pc, id, [&](Note& n) {
                // With items present, 60 in 100 draws change one, 20 remove one (half of the
                // remaining 40) and 20 add one. An empty list always gets a new item.
                if (!n.checklistItems.empty() && chance(0.6)) {
                    ChecklistItem& item = n.checklistItems[std::size_t(word) % n.checklistItems.size()];
                    if (chance(0.5)) {
                        item.isChecked = !item.isChecked;
                    } else {
                        item.text = QStringLiteral("item %1").arg(word);
                    }
                } else if (!n.checklistItems.empty() && chance(0.5)) {
                    n.checklistItems.erase(n.checklistItems.begin() +
                                           std::ptrdiff_t(std::size_t(word) % n.checklistItems.size()));
                } else {
                    // The shared counter keeps item ids distinct even when two PCs draw the same
                    // word.
                    n.checklistItems.push_back(
                        ChecklistItem{QStringLiteral("i%1-%2").arg(word).arg(++counter_), "new", false});
                }
            });
            break;
        case 5:
            change(pc, id, [&](Note& n) {
                n.colorValue = 0xFF000000 + word;
                if (chance(0.5)) {
                    n.darkColorValue = 0xFF100000 + word;
                }
            });
            break;
        case 6:
            change(pc, id, [&](Note& n) {
                n.isPinned = !n.isPinned;
                n.isFavorite = chance(0.5);
                n.folder = chance(0.5) ? "Work" : "Personal";
            });
            break;
        case 7:
            change(pc, id, [&](Note& n) {
                n.deletedAt = DateTime::fromMicrosecondsSinceEpoch(now_, true);
                n.isPinned = false;
            });
            break;
        case 8:
            change(pc, id, [&](Note& n) { n.deletedAt.reset(); });
            break;
        default:
            // Only a note already in the trash is purged. The contested note is spared, because a
            // purge before the two planned edits would leave them nothing to change. The payload
            // is there, as the id was just picked from this PC's notes.
            if (id != contested_ && noteFrom(*pc.payload(id)).isTrashed()) {
                pc.purge(id);
                purged_.insert(id);
                knownPurged_[indexOf(pc)].insert(id);
            }
            break;
        }
    }

    // Compares addresses, so `pc` has to be one of the objects in pcs_.
    std::size_t indexOf(const SimulatedPc& pc) const {
        for (std::size_t i = 0; i < pcs_.size(); ++i) {
            if (pcs_[i].get() == &pc) {
                return i;
            }
        }
        return 0;
    }

    // Runs one sync round on a PC and records what came of it. The notes held beforehand are noted
    // first, because the check below must tell a note that came back from one that has not gone
    // yet.
    void round(std::size_t index) {
        SimulatedPc& pc = *pcs_[index];
        std::set<std::string> heldBefore;
        for (const LocalNote& note : pc.notes()) {
            heldBefore.insert(note.id);
        }
        // In 15 of 100 rounds a random edit is made from the callback, so the round also has to
        // cope with a note that changes under it.
        const bool interfere = chance(0.15);
        const SimulatedPc::Round result = pc.round(timeOf(index), [&] {
            if (interfere) {
                editRandomNote(pc); // the user typed while the round ran
            }
        });
        for (const NoteVersion& version : result.plan.versions) {
            madeVersions_.emplace(version.id, version.noteId);
        }
        // The history is read as well as the plan, to catch versions that did not come from this
        // round's plan. Meeting a version again is harmless, as emplace() keeps the first entry.
        for (const auto& [id, version] : pc.history()) {
            madeVersions_.emplace(id, version.noteId);
        }
        // A purge the window could not apply yet (the note was being edited) is planned again; but
        // a note known to be purged never comes back.
        for (const LocalNote& note : pc.notes()) {
            ASSERT_FALSE(knownPurged_[index].count(note.id) != 0 && heldBefore.count(note.id) == 0)
                << "a purged note came back";
        }
        // Added after the check, which therefore judges this round by the purges the PC knew of
        // before it.
        knownPurged_[index].insert(result.plan.purged.begin(), result.plan.purged.end());
        for (const SyncConflict& conflict : pc.engine().conflicts()) {
            everMarked_[index].insert(conflict.noteId);
        }
    }

    void randomOperation() {
        const std::size_t index = pickPc();
        SimulatedPc& pc = *pcs_[index];
        tick();
        const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
        // Of 100 operations about 12 make a note, 38 edit one, 5 keep a version, 25 run a round
        // and 20 let the client move files.
        if (kind < 12) {
            makeNote(index);
        } else if (kind < 50) {
            editRandomNote(pc);
        } else if (kind < 55) {
            if (!pc.notes().empty()) {
                const std::string noteId = pick(pc.notes()).id;
                pc.keepVersion(noteId, randomId(), timeOf(index));
            }
        } else if (kind < 80) {
            round(index);
        } else {
            client_->step();
        }
    }

    // One PC edits and syncs far more often than the others, so that it writes snapshots and
    // removes its older files while the client is still moving them about.
    void busyPc() {
        for (int i = 0; i < 60; ++i) {
            tick();
            editRandomNote(*pcs_[0]);
            round(0);
            client_->step();
            if (i % 5 == 0) {
                // The remainder plus one never gives 0, so the busy PC is not picked: with three
                // PCs the picks 0, 1, 2 become PCs 1, 2, 1. The others get 12 rounds in all
                // against its 60.
                round(1 + pickPc() % (pcs_.size() - 1));
            }
        }
        // Looks in the PC's own copy, where the client neither writes nor removes this PC's files,
        // so only the PC itself can have deleted the first one.
        const QStringList own =
            QDir(deviceFolderPath(copies_[0]->path(), pcs_[0]->engine().deviceId())).entryList(QDir::Files);
        // Its first file is gone: it wrote a snapshot and every other PC applied the files before.
        EXPECT_FALSE(std::any_of(own.begin(), own.end(), [](const QString& name) {
            return name.startsWith("0000000000000001-");
        })) << "the busy PC never compacted";
    }

    void settle() {
        // Files written in one pass reach the others at the start of the next, so what a PC writes
        // in reply to a delivery needs a further pass to travel. Several passes leave room for
        // such replies.
        for (int pass = 0; pass < 5; ++pass) {
            client_->deliverEverything();
            for (std::size_t i = 0; i < pcs_.size(); ++i) {
                tick();
                SimulatedPc& pc = *pcs_[i];
                // No callback is passed, so no edit adds new work while the PCs settle. The
                // bookkeeping below is needed here too, since these rounds can also make versions
                // and mark conflicts.
                const SimulatedPc::Round result = pc.round(timeOf(i));
                for (const NoteVersion& version : result.plan.versions) {
                    madeVersions_.emplace(version.id, version.noteId);
                }
                for (const SyncConflict& conflict : pc.engine().conflicts()) {
                    everMarked_[i].insert(conflict.noteId);
                }
            }
        }
    }

    // Declared before client_, which refers to it, so it is destroyed after the client. In the
    // same way the folders below outlive the PCs that use them.
    std::mt19937_64 random_;
    std::vector<std::unique_ptr<notara::test::TempDir>> storages_;
    std::vector<std::unique_ptr<notara::test::TempDir>> copies_;
    std::vector<std::unique_ptr<SimulatedPc>> pcs_;
    std::vector<std::int64_t> skew_;
    std::unique_ptr<HostileSyncClient> client_;
    std::int64_t now_ = test::at(0).microsecondsSinceEpoch();
    int counter_ = 0;
    std::string contested_;
    std::set<std::string> created_;
    // Notes purged by a user on any PC, whether or not the others have heard of it; knownPurged_
    // holds what each PC has learned so far.
    std::set<std::string> purged_;
    // Version id to the id of its note, for every version seen on any PC.
    std::map<std::string, std::string> madeVersions_;
    std::vector<std::set<std::string>> knownPurged_;
    std::vector<std::set<std::string>> everMarked_;
};

TEST(SyncPropertyTest, PcsBehindAHostileSyncClientEndWithTheSameNotesAndNothingLost) {
    // Fixed seeds make the same choices in each run. A failure ends the loop, so the messages
    // belong to a single seed.
    for (const std::uint64_t seed : {1U, 2U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PropertyRun run(seed);
        run.run(250);
        run.checkConverged();
        run.checkFailSafe();
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

} // namespace
} // namespace notara::sync
