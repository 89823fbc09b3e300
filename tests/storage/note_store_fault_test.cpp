// Deterministic I/O faults along every write the store makes: each loop fails the k-th file open,
// write or sync for every k the operation reaches, or cuts the power at its k-th sync. After every
// fault the failure must have been reported, and the database must open, pass integrity_check and
// hold either the last acknowledged state or the one in flight, never a mix and never neither.

#include "fault_vfs.h"
#include "model/errors.h"
#include "storage/note_store.h"
#include "storage/sqlite.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace notara {
namespace {

using test::FaultVfs;
using test::TempDir;
using Call = FaultVfs::Call;

Json notePayload(const std::string& id, const std::string& body) {
    return Json{
        {"id", id},
        {"title", "Title " + id},
        {"body", body},
        {"bodyFormatVersion", 1},
        {"bodyStyles", Json::array()},
        {"folder", "Personal"},
        {"tags", Json::array()},
        {"checklistItems", Json::array()},
        {"colorValue", 4294956768LL},
        {"createdAt", "2024-03-05T10:11:12.123"},
        {"updatedAt", "2024-03-05T10:11:12.123"},
        {"deletedAt", nullptr},
        {"darkColorValue", 4280232516LL},
    };
}

Json settings(double fontSize) {
    return Json{{"fontFamily", nullptr}, {"fontSize", fontSize}, {"languageCode", "en"}};
}

// Enough notes and text that a save spans several pages of the database and of its journal.
std::vector<Json> notes(const std::string& revision, int count) {
    std::vector<Json> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(notePayload("n" + std::to_string(i), revision + std::string(900, 'x')));
    }
    return list;
}

// What a database holds: every note row in row order, then the settings row.
std::vector<std::string> contentOf(const QString& databasePath) {
    SqliteDatabase database = SqliteDatabase::openReadWrite(databasePath.toStdString());
    std::vector<std::string> content;
    database.prepare("SELECT id || '=' || payload FROM notes ORDER BY rowid")
        .forEachRow([&](const SqliteStatement& row) { content.emplace_back(row.columnText(0)); });
    database.prepare("SELECT payload FROM metadata").forEachRow([&](const SqliteStatement& row) {
        content.emplace_back("settings=" + std::string(row.columnText(0)));
    });
    // The versions kept beside the notes belong to the same state.
    const QString historyPath = QFileInfo(databasePath).dir().filePath(kHistoryFileName);
    if (QFileInfo::exists(historyPath)) {
        SqliteDatabase history = SqliteDatabase::openReadWrite(historyPath.toStdString());
        bool hasTable = false;
        history.prepare("SELECT name FROM sqlite_master WHERE name = 'versions'")
            .forEachRow([&](const SqliteStatement&) { hasTable = true; });
        if (hasTable) {
            history.prepare("SELECT id || '@' || note_id FROM versions ORDER BY rowid")
                .forEachRow([&](const SqliteStatement& row) { content.emplace_back("version=" + std::string(row.columnText(0))); });
        }
    }
    return content;
}

std::string integrityOf(const QString& databasePath) {
    SqliteDatabase database = SqliteDatabase::openReadWrite(databasePath.toStdString());
    std::string result;
    database.prepare("PRAGMA integrity_check").forEachRow([&](const SqliteStatement& row) {
        result += std::string(row.columnText(0)) + ";";
    });
    return result;
}

// One operation under test: `prepare` lays out a folder as it is before the operation, `run`
// performs it (raising on failure) and calls `arm` where the faults are to begin, and `before` and
// `after` are the two acceptable contents.
struct Operation {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    std::function<void(const TempDir&, const std::function<void()>& arm)> run;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

class FaultInjection {
public:
    explicit FaultInjection(Operation operation) : op_(std::move(operation)), vfs_(FaultVfs::install()) {}

    // Runs the operation with `arm` choosing the fault, then checks the folder. Returns whether the
    // chosen fault happened.
    bool runOnce(const std::function<void()>& arm, bool powerLoss, const std::string& label) {
        TempDir dir;
        op_.prepare(dir);
        bool threw = false;
        try {
            op_.run(dir, arm);
        } catch (const NotaraError&) {
            threw = true;
        }
        const bool fired = vfs_.fired();
        if (powerLoss) {
            vfs_.applyPowerLoss();
        }
        vfs_.off();
        if (fired) {
            EXPECT_TRUE(threw) << op_.name << ": the failure is reported, " << label;
        }
        check(dir, label);
        return fired;
    }

    void check(const TempDir& dir, const std::string& label) {
        const QString path = dir.file(NoteStore::kDatabaseFileName);
        // The store itself must open the folder again, rolling back whatever was left half done.
        try {
            NoteStore reopened(dir.path());
        } catch (const std::exception& error) {
            ADD_FAILURE() << op_.name << ": does not open after " << label << ": " << error.what();
            return;
        }
        EXPECT_EQ(integrityOf(path), "ok;") << op_.name << ", " << label;
        const std::vector<std::string> content = contentOf(path);
        EXPECT_TRUE(content == op_.before || content == op_.after)
            << op_.name << ": neither the old nor the new state after " << label;
    }

    // Every k of every kind of call, then a power loss at every sync. Returns the number of
    // injection points exercised.
    int runAll() {
        std::optional<int> counts[3];
        {
            TempDir dir;
            op_.prepare(dir);
            op_.run(dir, [&] { vfs_.count(); });
            for (const Call call : {Call::open, Call::write, Call::sync}) {
                counts[int(call)] = vfs_.calls(call);
            }
            vfs_.off();
            check(dir, "no fault");
        }
        int points = 0;
        const char* names[] = {"open", "write", "sync"};
        for (const Call call : {Call::open, Call::write, Call::sync}) {
            for (int k = 1; k <= *counts[int(call)]; ++k) {
                const std::string label = std::string("failed ") + names[int(call)] + " " + std::to_string(k);
                EXPECT_TRUE(runOnce([&] { vfs_.failAt(call, k); }, false, label))
                    << op_.name << ", " << label;
                ++points;
            }
        }
        for (int k = 1; k <= *counts[int(Call::sync)]; ++k) {
            const std::string label = "power loss at sync " + std::to_string(k);
            EXPECT_TRUE(runOnce([&] { vfs_.powerLossAt(k); }, true, label)) << op_.name << ", " << label;
            ++points;
        }
        std::printf("%s: %d opens, %d writes, %d syncs, %d injection points\n", op_.name,
                    *counts[int(Call::open)], *counts[int(Call::write)], *counts[int(Call::sync)], points);
        return points;
    }

private:
    Operation op_;
    FaultVfs& vfs_;
};

// A folder holding the database as one store left it after saving `list` and `settingsObject`.
void storeIn(const TempDir& dir, const std::vector<Json>& list, const Json& settingsObject) {
    NoteStore(dir.path()).save(list, settingsObject);
}

std::vector<std::string> contentAfter(const std::function<void(const TempDir&)>& make) {
    TempDir dir;
    make(dir);
    return contentOf(dir.file(NoteStore::kDatabaseFileName));
}

TEST(NoteStoreFaultTest, EveryFaultAlongASaveKeepsTheOldOrTheNewNotes) {
    const std::vector<Json> old = notes("old", 12);
    // Changes one note, removes one, adds two and changes the settings.
    std::vector<Json> edited = old;
    edited[3] = notePayload("n3", "edited");
    edited.erase(edited.begin() + 7);
    edited.push_back(notePayload("new1", std::string(3000, 'y')));
    edited.push_back(notePayload("new2", "short"));

    const auto prepare = [&](const TempDir& dir) { storeIn(dir, old, settings(15)); };
    Operation op{"save", prepare,
                 [&](const TempDir& dir, const std::function<void()>& arm) {
                     NoteStore store(dir.path());
                     arm();
                     store.save(edited, settings(20));
                 },
                 contentAfter(prepare), contentAfter([&](const TempDir& dir) {
                     storeIn(dir, old, settings(15));
                     storeIn(dir, edited, settings(20));
                 })};
    EXPECT_GT(FaultInjection(std::move(op)).runAll(), 0);
}

TEST(NoteStoreFaultTest, EveryFaultAlongASettingsSaveKeepsTheOldOrTheNewSettings) {
    const std::vector<Json> list = notes("kept", 4);
    const auto prepare = [&](const TempDir& dir) { storeIn(dir, list, settings(15)); };
    Operation op{"settings save", prepare,
                 [&](const TempDir& dir, const std::function<void()>& arm) {
                     NoteStore store(dir.path());
                     arm();
                     store.saveSettings(settings(24));
                 },
                 contentAfter(prepare), contentAfter([&](const TempDir& dir) {
                     storeIn(dir, list, settings(15));
                     NoteStore(dir.path()).saveSettings(settings(24));
                 })};
    EXPECT_GT(FaultInjection(std::move(op)).runAll(), 0);
}

// A creation that fails or stops must leave no file that blocks the next start: the next opening
// either finds no database and imports the legacy file again, or finds the complete database.
// The versions kept with a save live in a second file; the two commit together or not at all.
TEST(NoteStoreFaultTest, EveryFaultAlongASaveWithVersionsKeepsTheNotesAndTheirVersionsTogether) {
    const std::vector<Json> old = notes("old", 6);
    std::vector<Json> edited = old;
    edited[2] = notePayload("n2", "edited");
    const std::vector<NoteVersion> versions = {
        {"v1", "n2", {}, 1'700'000'000'000'000, "pause", old[2].dump()},
        {"v2", "n4", {}, 1'700'000'000'000'001, "leave", old[4].dump()},
    };
    const auto save = [&](NoteStore& store) {
        std::vector<PreparedPayload> prepared;
        for (const Json& payload : edited) {
            prepared.push_back(PreparedPayload::fromJson(payload));
        }
        store.save(prepared, settings(15), versions);
    };
    const auto prepare = [&](const TempDir& dir) { storeIn(dir, old, settings(15)); };
    Operation op{"save with versions", prepare,
                 [&](const TempDir& dir, const std::function<void()>& arm) {
                     NoteStore store(dir.path());
                     arm();
                     save(store);
                 },
                 contentAfter(prepare), contentAfter([&](const TempDir& dir) {
                     storeIn(dir, old, settings(15));
                     NoteStore store(dir.path());
                     save(store);
                 })};
    EXPECT_GT(FaultInjection(std::move(op)).runAll(), 0);
}

TEST(NoteStoreFaultTest, EveryFaultAlongACreationLeavesNoDatabaseOrAComplete) {
    const std::vector<Json> legacy = notes("legacy", 6);
    const auto prepare = [&](const TempDir& dir) {
        dir.writeFile(NoteStore::kLegacyFileName, QByteArray::fromStdString(Json(legacy).dump()));
    };
    const std::vector<std::string> imported = contentAfter([&](const TempDir& dir) {
        prepare(dir);
        NoteStore store(dir.path());
    });
    Operation op{"creation", prepare,
                 [](const TempDir& dir, const std::function<void()>& arm) {
                     arm();
                     NoteStore store(dir.path());
                     // A fault in the history file leaves the notes whole and the store without
                     // earlier versions, which it says by having none.
                     if (!store.hasHistory()) {
                         throw FileSystemError("no history");
                     }
                 },
                 imported, imported};
    EXPECT_GT(FaultInjection(std::move(op)).runAll(), 0);
}

} // namespace
} // namespace notara
