// What the user feels on a large note collection: a body keystroke (edit and full save, beside
// the one-row commit floor measured in the same loop), a search keystroke (the sidebar's list for
// a query one letter longer), an import of a Keep Takeout, the start-up load, with the file in
// the OS cache and without, the memory the loaded workspace holds, and a sync round's cost to the
// window's thread.
//
//   workspace_bench --benchmark_format=json

#include "bench_support.h"
#include "note_library.h"
#include "workspace/sync_folder.h"
#include "workspace/version_keeper.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace notara::bench {
namespace {

using namespace Qt::StringLiterals;

NoteLibrary& library(std::int64_t count) {
    return NoteLibrary::withNotes(count);
}

// The second argument is 1 to have a version of the note due on every keystroke (a pause in typing
// before each), kept in the same transaction as the save.
void BM_KeystrokeSave(benchmark::State& state) {
    const bool versionDue = state.range(1) == 1;
    auto workspace = library(state.range(0)).open();
    workspace->selectNote(workspace->notes()[workspace->notes().size() / 2].id);
    RichNoteEditingController& body = workspace->bodyController;
    CommitFloor floor(library(state.range(0)).dir.path());
    const int payloadBytes = int(compactJson(workspace->selectedNote()->toJson()).size());
    double floorSeconds = 0;
    bool typing = true;
    for (auto _ : state) {
        // Type a letter, then erase it, so the note keeps its size.
        QString text = body.text();
        if (typing) {
            text += u'x';
        } else {
            text.chop(1);
        }
        typing = !typing;
        if (versionDue) {
            library(state.range(0)).clock.skip(VersionKeeper::kPauseMicroseconds);
        }
        body.setValue(TextEditingValue{text, TextSelection{int(text.size()), int(text.size())}, TextRange{}});
        workspace->bodyEdited();
        state.PauseTiming();
        floorSeconds += floor.commit(payloadBytes);
        state.ResumeTiming();
    }
    if (!workspace->lastSaveSucceeded()) {
        state.SkipWithError("a save failed");
    }
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// One state of the search field: its text, and whether its last character is still composing.
struct SearchInput {
    QString text;
    bool composing = false;
};

// Feeds the search field one input per iteration, round and round.
void searchRepeatedly(benchmark::State& state, const std::vector<SearchInput>& inputs) {
    auto workspace = library(state.range(0)).open();
    // The search texts are built once, by the first search.
    workspace->searchController.setText(QStringLiteral("x"));
    workspace->visibleNotes();
    std::size_t turn = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        const SearchInput& input = inputs[turn++ % inputs.size()];
        const int end = int(input.text.size());
        workspace->searchController.setValue(
            TextEditingValue{input.text, TextSelection::collapsed(end),
                             input.composing ? TextRange{end - 1, end} : TextRange{}});
        matches += workspace->visibleNotes().size();
    }
    benchmark::DoNotOptimize(matches);
}

void BM_SearchKeystroke(benchmark::State& state) {
    // The query grows by one letter per keystroke; the word starts over once complete.
    const QString word = QStringLiteral("deadline");
    std::vector<SearchInput> typed;
    for (qsizetype length = 1; length <= word.size(); ++length) {
        typed.push_back({word.left(length)});
    }
    searchRepeatedly(state, typed);
}

// 도서관 typed key by key on a two-set keyboard, each syllable composing until the next one starts,
// then committed; the word starts over once complete.
void BM_SearchKeystrokeKorean(benchmark::State& state) {
    searchRepeatedly(state, {{u"ㄷ"_s, true},
                             {u"도"_s, true},
                             {u"돗"_s, true},
                             {u"도서"_s, true},
                             {u"도석"_s, true},
                             {u"도서고"_s, true},
                             {u"도서과"_s, true},
                             {u"도서관"_s, true},
                             {u"도서관"_s, false}});
}

// The worst keystroke: a query that does not extend the previous one (the first letter, an erased
// letter, any query right after an edit) scans every note.
void BM_SearchFullScan(benchmark::State& state) {
    searchRepeatedly(state, {{QStringLiteral("budget")}, {QStringLiteral("meeting")}});
}

// The same with Korean queries: initial consonants, and a syllable being composed after a word.
void BM_SearchFullScanKorean(benchmark::State& state) {
    searchRepeatedly(state, {{u"ㅇㅅ"_s}, {u"이번 ㅈ"_s}, {u"자료 저"_s, true}});
}

// The first keystroke after start-up also builds every note's search text and key.
void BM_SearchFirstKeystroke(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    std::size_t matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto workspace = lib.open();
        state.ResumeTiming();
        workspace->searchController.setText(QStringLiteral("d"));
        matches += workspace->visibleNotes().size();
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(matches);
}

void BM_LoadNotes(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    for (auto _ : state) {
        auto workspace = lib.open();
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
}

// A copy of the store that is in no cache: written afresh, flushed and dropped from the OS cache,
// as after a reboot.
void placeColdCopy(const QString& from, const QString& to) {
    QFile::remove(to);
    QFile::remove(to + "-journal");
    if (!QFile::copy(from, to)) {
        throw std::runtime_error("cannot copy the store");
    }
    const int fd = ::open(to.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0) {
        throw std::runtime_error("cannot open the copy");
    }
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void BM_LoadNotesCold(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    const QString base = lib.dir.path() + "/cold";
    const WorkspaceSeams seams = lib.seamsAt(base);
    const QString folder = applicationDirectoryPath(base);
    QDir().mkpath(folder);
    for (auto _ : state) {
        state.PauseTiming();
        placeColdCopy(lib.databasePath(), folder + "/" + NoteStore::kDatabaseFileName);
        state.ResumeTiming();
        auto workspace = lib.open(seams);
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
}

std::int64_t storedPayloadBytes(const QString& databasePath) {
    sqlite3* db = nullptr;
    std::int64_t bytes = 0;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* sum = nullptr;
        sqlite3_prepare_v2(db, "SELECT SUM(LENGTH(CAST(payload AS BLOB))) FROM notes", -1, &sum, nullptr);
        if (sqlite3_step(sum) == SQLITE_ROW) {
            bytes = sqlite3_column_int64(sum, 0);
        }
        sqlite3_finalize(sum);
    }
    sqlite3_close(db);
    return bytes;
}

// What the loaded workspace keeps resident, against the payload bytes it was loaded from: the
// whole process, and the growth from before the load (the library's set-up memory given back
// first). Run it alone for the whole-process figure.
void BM_LoadedMemory(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    const double payload = double(storedPayloadBytes(lib.databasePath()));
    double before = 0;
    double after = 0;
    for (auto _ : state) {
        malloc_trim(0);
        before = residentBytes();
        auto workspace = lib.open();
        malloc_trim(0);
        after = residentBytes();
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
    state.counters["payload_MB"] = payload / 1e6;
    state.counters["resident_MB"] = after / 1e6;
    state.counters["growth_MB"] = (after - before) / 1e6;
    state.counters["resident_per_payload"] = after / payload;
    state.counters["growth_per_payload"] = (after - before) / payload;
}

// An export of every note to a file, until it is written (and for JSON read back and checked): the
// processor time the window's thread spends on it (counter window_cpu_ms), and the wall time of
// the whole export. Argument 2 is 0 for the text export, 1 for the JSON backup.
void BM_Export(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    auto workspace = lib.open();
    lib.dialogs.path = lib.dir.path() + (state.range(1) == 0 ? "/export.txt" : "/export.json");
    double windowCpuMs = 0;
    for (auto _ : state) {
        const double before = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        if (state.range(1) == 0) {
            workspace->exportTxt();
        } else {
            workspace->exportJsonBackup();
        }
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    lib.dialogs.path.reset();
    const QString said = lib.dialogs.lastMessage;
    if (said != workspace->strings().txtExported() && said != workspace->strings().backupSaved()) {
        state.SkipWithError("the export failed");
    }
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
}

// A restore of a backup of 100,000 notes over a workspace of as many, and a move of the notes to
// another storage folder, until the notes are in place: the processor time of the window's thread
// (counter window_cpu_ms) and the wall time. Argument 1 is 0 for the restore, 1 for the move.
void BM_ReplaceAllNotes(benchmark::State& state) {
    NoteLibrary& lib = library(state.range(0));
    auto workspace = lib.open();
    const QString backup = lib.dir.path() + "/replace.json";
    lib.dialogs.path = backup;
    workspace->exportJsonBackup();
    lib.dialogs.confirmAnswer = true;
    double windowCpuMs = 0;
    int move = 0;
    for (auto _ : state) {
        lib.dialogs.folder = lib.dir.path() + "/moved-" + QString::number(move++);
        const double before = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        if (state.range(1) == 0) {
            workspace->restoreJsonBackup();
        } else {
            workspace->openStorageSettings();
        }
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    lib.dialogs.path.reset();
    lib.dialogs.folder.reset();
    lib.dialogs.confirmAnswer = false;
    const QString said = lib.dialogs.lastMessage;
    if (said != workspace->strings().restoreComplete() && said != workspace->strings().storageChanged()) {
        state.SkipWithError("the notes were not replaced");
    }
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
}

// A Google Keep Takeout of `count` notes, one JSON file each, in a temporary folder made once:
// text with a Hangul line, every fifth a checklist, every third with labels.
const QString& keepTakeout(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        QDir().mkpath(folder->path() + "/Takeout/Keep");
        for (std::int64_t i = 0; i < count; ++i) {
            Json note = {{"color", "DEFAULT"},
                         {"isTrashed", i % 50 == 0},
                         {"isPinned", i % 97 == 0},
                         {"isArchived", i % 20 == 0},
                         {"title", "Keep note " + std::to_string(i)},
                         {"textContent", std::string(kWords[std::size_t(i % 12)]) + " notes for the week.\n" +
                                             toUtf8(QString::fromUtf16(kKoreanWords[std::size_t(i % 12)])) +
                                             " 메모 " + std::to_string(i)},
                         {"createdTimestampUsec", 1'600'000'000'000'000 + i},
                         {"userEditedTimestampUsec", 1'600'000'000'000'000 + i}};
            if (i % 5 == 0) {
                note["listContent"] = Json::array(
                    {{{"text", "Call back"}, {"isChecked", false}}, {{"text", "우유"}, {"isChecked", true}}});
            }
            if (i % 3 == 0) {
                note["labels"] = Json::array({{{"name", kWords[std::size_t((i / 3) % 12)]}}});
            }
            QFile file(folder->path() + "/Takeout/Keep/note-" + QString::number(i) + ".json");
            if (!file.open(QIODevice::WriteOnly)) {
                throw std::runtime_error("cannot write the Keep fixture");
            }
            file.write(QByteArray::fromStdString(note.dump()));
        }
    }
    static QString path;
    path = folder->path() + "/Takeout";
    return path;
}

// An import of a Keep Takeout of 10,000 notes into a workspace of 1,000, until the notes are in
// place: the processor time of the window's thread (counter window_cpu_ms), where the reading,
// the preview's counts and the writing must not land, and the wall time.
void BM_ImportKeep(benchmark::State& state) {
    const QString& takeout = keepTakeout(state.range(0));
    double windowCpuMs = 0;
    QString said;
    QString expected;
    for (auto _ : state) {
        state.PauseTiming();
        NoteLibrary lib(1'000);
        auto workspace = lib.open();
        lib.dialogs.path = takeout;
        lib.dialogs.confirmAnswer = true;
        expected =
            workspace->strings().importComplete(ImportSourceKind::keep, std::size_t(state.range(0)), 0);
        state.ResumeTiming();
        const double before = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        workspace->importNotes();
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - before;
        said = lib.dialogs.lastMessage;
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
    if (said != expected) {
        state.SkipWithError("the import failed");
    }
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
}

// Sync rounds on a collection joined to a sync folder: the first (every note published), one that
// finds nothing new (what the poll does every 15 seconds) and one after an edit. What counts is the
// window's processor time (collecting the notes, applying and saving the outcome); the merge runs
// on a worker, and the round's whole time is given beside it.
void BM_SyncRound(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        NoteLibrary lib(state.range(0));
        QTemporaryDir shared;
        const QString storage = applicationDirectoryPath(lib.dir.path() + "/base");
        const QString syncFolder = shared.path() + "/Dropbox";
        if (checkSyncFolder(syncFolder, storage, lib.clock)) {
            throw std::runtime_error("the sync folder cannot serve");
        }
        writeSyncFolder(storage, syncFolder, lib.clock);
        auto workspace = lib.open();
        state.ResumeTiming();
        const auto round = [&](const char* name) {
            QElapsedTimer wall;
            wall.start();
            const double cpu = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
            workspace->syncNow();
            state.counters[std::string(name) + "_collect_cpu_ms"] =
                cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
            workspace->waitForSync();
            state.counters[std::string(name) + "_window_cpu_ms"] =
                cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - cpu;
            state.counters[std::string(name) + "_round_ms"] = double(wall.nsecsElapsed()) / 1e6;
        };
        round("first");
        round("idle");
        // The poll after a round that found nothing: skipped unless a file or a note changed.
        round("quiet");
        workspace->bodyController.setText(QStringLiteral("edited before a round"));
        workspace->bodyEdited();
        round("edited");
        state.PauseTiming();
        workspace.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_KeystrokeSave)
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SearchKeystroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchKeystrokeKorean)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFullScan)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFullScanKorean)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFirstKeystroke)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_LoadNotes)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_LoadNotesCold)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_Export)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ReplaceAllNotes)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ImportKeep)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadedMemory)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK(BM_SyncRound)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
} // namespace notara::bench

BENCHMARK_MAIN();
