// The program saves the whole note list on every keystroke, so a save in which one note of many
// changed has to cost about what SQLite's durable commit of one row costs, whatever the number
// of notes. BM_CommitOneRowFloor is that commit on the same file with the same pragmas;
// BM_SaveOneChanged also takes a floor commit on a file beside the store after every save, outside
// its timing, since the disk changes its commit speed within minutes (counter floor_us).
//
//   store_bench --benchmark_format=json

#include "bench_support.h"
#include "model/clock.h"
#include "model/note.h"
#include "storage/backup_files.h"
#include "storage/note_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <malloc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace notara {
namespace {

// About 1 KB of compact JSON per note.
Json notePayload(std::int64_t index, std::int64_t revision) {
    std::string body = "Revision " + std::to_string(revision) + ". ";
    while (body.size() < 640) {
        body += "Meeting notes, the deadline and the budget for next week. ";
    }
    return Json{
        {"id", std::to_string(1'700'000'000'000'000 + index)},
        {"title", "Note number " + std::to_string(index)},
        {"body", body},
        {"bodyFormatVersion", 1},
        {"bodyStyles", Json::array({Json{{"start", 0}, {"end", 8}, {"mask", 1}},
                                    Json{{"start", 20}, {"end", 40}, {"mask", 4}}})},
        {"folder", "Personal"},
        {"tags", Json::array({"work", "plans"})},
        {"checklistItems",
         Json::array({Json{{"id", "1700000000000001"}, {"text", "Call back"}, {"isChecked", false}}})},
        {"colorValue", 4294956768LL},
        {"createdAt", "2024-03-05T10:11:12.123456"},
        {"updatedAt", "2024-03-05T10:11:12.123456"},
        {"isFavorite", false},
        {"isPinned", index % 50 == 0},
        {"hasAutomaticTitle", false},
        {"deletedAt", nullptr},
        {"darkColorValue", 4280232516LL},
    };
}

const Json& benchSettings() {
    static const Json settings = Json{{"fontFamily", nullptr}, {"fontSize", 15.0}, {"languageCode", "en"}};
    return settings;
}

// One storage folder per note count, filled once and shared by every benchmark of that count.
struct Fixture {
    QTemporaryDir dir;
    std::vector<Json> payloads;

    std::string databasePath() const {
        return (dir.path() + "/" + NoteStore::kDatabaseFileName).toStdString();
    }
};

Fixture& fixture(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<Fixture>> fixtures;
    auto& slot = fixtures[count];
    if (!slot) {
        slot = std::make_unique<Fixture>();
        if (!slot->dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        for (std::int64_t i = 0; i < count; ++i) {
            slot->payloads.push_back(notePayload(i, 0));
        }
        NoteStore store(slot->dir.path());
        store.save(slot->payloads, benchSettings());
    }
    return *slot;
}

// Opening and reading the notes the way the workspace does at start-up.
void BM_OpenStore(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    for (auto _ : state) {
        NoteStore store(f.dir.path());
        StoredNotes notes = store.readNotes();
        benchmark::DoNotOptimize(notes.notes.data());
    }
}

// What the workspace keeps: one prepared entry per note, replaced only when the note changes. The
// first save after opening compares texts; from then on unchanged notes are known by identity.
std::vector<PreparedPayload> savedOnce(NoteStore& store, const Fixture& f) {
    std::vector<PreparedPayload> entries;
    entries.reserve(f.payloads.size());
    for (const Json& payload : f.payloads) {
        entries.push_back(PreparedPayload::fromJson(payload));
    }
    store.save(entries, benchSettings());
    return entries;
}

void BM_SaveOneChanged(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    NoteStore store(f.dir.path());
    std::vector<PreparedPayload> entries = savedOnce(store, f);

    const std::size_t edited = entries.size() / 2;
    bench::CommitFloor floor(f.dir.path());
    const int payloadBytes = int(entries[edited].text->size());
    double floorSeconds = 0;
    std::int64_t revision = 0;
    for (auto _ : state) {
        entries[edited] = PreparedPayload::fromJson(notePayload(std::int64_t(edited), ++revision));
        store.save(entries, benchSettings());
        state.PauseTiming();
        floorSeconds += floor.commit(payloadBytes);
        state.ResumeTiming();
    }
    state.counters["notes"] = double(entries.size());
    state.counters["floor_us"] = benchmark::Counter(floorSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

// Everything a save costs besides the commit itself: matching the list against what was stored
// and an immediate transaction that writes nothing.
void BM_SaveUnchanged(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    NoteStore store(f.dir.path());
    std::vector<PreparedPayload> entries = savedOnce(store, f);
    for (auto _ : state) {
        store.save(entries, benchSettings());
    }
}

void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

void execute(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

void BM_CommitOneRowFloor(benchmark::State& state) {
    Fixture& f = fixture(state.range(0));
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(f.databasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    execute(db, "PRAGMA busy_timeout = 1500");
    execute(db, "PRAGMA synchronous = FULL");
    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(db, "UPDATE notes SET payload = ? WHERE id = ?", -1, &update, nullptr), db);

    const std::int64_t edited = state.range(0) / 2;
    const std::string id = notePayload(edited, 0)["id"].get<std::string>();
    std::int64_t revision = 0;
    for (auto _ : state) {
        const std::string text = compactJson(notePayload(edited, ++revision));
        execute(db, "BEGIN IMMEDIATE");
        check(sqlite3_bind_text(update, 1, text.data(), int(text.size()), SQLITE_TRANSIENT), db);
        check(sqlite3_bind_text(update, 2, id.data(), int(id.size()), SQLITE_TRANSIENT), db);
        check(sqlite3_step(update), db);
        check(sqlite3_reset(update), db);
        execute(db, "COMMIT");
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

// The check that opening runs before reading any note, with the file mapped as opening maps it,
// beside quick_check through read calls, which reads every page too but compares no index.
void runCheck(benchmark::State& state, const char* pragma, const char* setup) {
    Fixture& f = fixture(state.range(0));
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(f.databasePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    execute(db, setup);
    for (auto _ : state) {
        execute(db, pragma);
    }
    sqlite3_close(db);
}

void BM_QuickCheck(benchmark::State& state) {
    runCheck(state, "PRAGMA quick_check", "PRAGMA mmap_size = 0");
}

void BM_IntegrityCheckMapped(benchmark::State& state) {
    runCheck(state, "PRAGMA integrity_check", "PRAGMA mmap_size = 4294967296");
}

// The memory a restore takes to read and check a backup file of about 100 MB, as a multiple of the
// file's size (counter peak_per_file): the notes of a store (kind 0), and a document dense with tiny
// values that decoded as one tree would take many times its size (kind 1). The notes are made as
// they are read, as the restore does.
void BM_ReadBackupMemory(benchmark::State& state) {
    std::string text;
    if (state.range(0) == 0) {
        Json notes = Json::array();
        for (std::int64_t i = 0; i < 100'000; ++i) {
            notes.push_back(notePayload(i, 0));
        }
        text = createBackup(std::move(notes), Json::object(), systemClock()).dump(2);
    } else {
        text = R"({"app":"Notara","formatVersion":2,"notes":[],"settings":{},"padding":[)";
        for (int i = 0; i < 50'000'000; ++i) {
            text += "1,";
        }
        text += "1]}";
    }
    double peak = 0;
    for (auto _ : state) {
        std::vector<Note> read;
        malloc_trim(0);
        const double before = bench::residentBytes();
        bench::resetPeakResident();
        try {
            NotaraBackup::read(text, nullptr, [&read](const Json& payload) {
                read.push_back(Note::fromJson(payload, systemClock()));
            });
        } catch (const FormatError&) {
            // Refused, as the dense document is: what counts is what refusing it took.
        }
        peak = bench::peakResidentBytes() - before;
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["file_MB"] = double(text.size()) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file"] = peak / double(text.size());
}

// Every series runs at the same three store sizes.
void storeSizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseRealTime();
}

BENCHMARK(BM_OpenStore)->Apply(storeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneChanged)->Apply(storeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveUnchanged)->Apply(storeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitOneRowFloor)->Apply(storeSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuickCheck)->Apply(storeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrityCheckMapped)->Apply(storeSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackupMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace notara

BENCHMARK_MAIN();
