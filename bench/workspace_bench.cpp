// What the user feels on a large note collection: a body keystroke (edit and full save), a search
// keystroke (the sidebar's list for a query one letter longer) and the start-up load. Compare
// BM_KeystrokeSave with store_bench's BM_CommitOneRowFloor run on the same machine.
//
//   workspace_bench --benchmark_format=json

#include "note_library.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace notara::bench {
namespace {

NoteLibrary& library(std::int64_t count) {
    return NoteLibrary::withNotes(count);
}

void BM_KeystrokeSave(benchmark::State& state) {
    auto workspace = library(state.range(0)).open();
    workspace->selectNote(workspace->notes()[workspace->notes().size() / 2].id);
    RichNoteEditingController& body = workspace->bodyController;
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
        body.setValue(TextEditingValue{text, TextSelection{int(text.size()), int(text.size())}, TextRange{}});
        workspace->bodyEdited();
    }
    if (!workspace->lastSaveSucceeded()) {
        state.SkipWithError("a save failed");
    }
}

void BM_SearchKeystroke(benchmark::State& state) {
    auto workspace = library(state.range(0)).open();
    // The search texts are built once, by the first search.
    workspace->searchController.setText(QStringLiteral("x"));
    workspace->visibleNotes();
    const QString word = QStringLiteral("deadline");
    qsizetype length = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        // The query grows by one letter per keystroke; the word starts over once complete.
        length = length % word.size() + 1;
        workspace->searchController.setText(word.left(length));
        matches += workspace->visibleNotes().size();
    }
    benchmark::DoNotOptimize(matches);
}

// The worst keystroke: a query that does not extend the previous one (the first letter, an erased
// letter, any query right after an edit) scans every note.
void BM_SearchFullScan(benchmark::State& state) {
    auto workspace = library(state.range(0)).open();
    workspace->searchController.setText(QStringLiteral("x"));
    workspace->visibleNotes();
    const std::array<QString, 2> queries = {QStringLiteral("budget"), QStringLiteral("meeting")};
    std::size_t turn = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        workspace->searchController.setText(queries[turn++ % 2]);
        matches += workspace->visibleNotes().size();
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

BENCHMARK(BM_KeystrokeSave)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchKeystroke)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFullScan)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadNotes)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace notara::bench

BENCHMARK_MAIN();
