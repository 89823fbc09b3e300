// What the user feels on a large note collection: a body keystroke (edit and full save), a search
// keystroke (the sidebar's list for a query one letter longer) and the start-up load. Compare
// BM_KeystrokeSave with store_bench's BM_CommitOneRowFloor run on the same machine.
//
//   workspace_bench --benchmark_format=json

#include "note_library.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace notara::bench {
namespace {

using namespace Qt::StringLiterals;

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

BENCHMARK(BM_KeystrokeSave)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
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

} // namespace
} // namespace notara::bench

BENCHMARK_MAIN();
