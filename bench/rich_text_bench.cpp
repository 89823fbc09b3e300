// Conversion of bodies in the older inline markup must stay linear in the body length, also for
// bodies built to defeat it; typing into a long body must cost one pass over it.
//
//   rich_text_bench --benchmark_format=json

#include "model/styled_body.h"
#include "rich_text/body_history.h"
#include "rich_text/rich_note_editing_controller.h"
#include "rich_text/version_diff.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>

namespace notara {
namespace {

const QString kLargeOpen = QStringLiteral("[[큰글자:");
const QString kLargeClose = QStringLiteral("]]");

// `piece` repeated up to `units` UTF-16 code units, then `tail`.
QString fill(const QString& piece, qsizetype units, const QString& tail = {}) {
    QString text = piece.repeated(units / piece.size() + 1);
    text.truncate(units);
    return text + tail;
}

// Prose in both languages with every marker now and then, all of them closed.
QString ordinary(qsizetype units) {
    return fill(QStringLiteral("Meeting notes 회의 메모: *remember* the ==deadline== and __budget__ "
                               "[[큰글자:Plan ==B==]] for next week. 다음 주 계획.\n"),
                units);
}

// Every italic stretch holds a large marker whose one closing "]]" sits at the very end of the
// body, outside the stretch: a plain search walks to the end for each of them.
QString largeClosedOutsideStretches(qsizetype units) {
    return fill(QStringLiteral("*[[큰글자:a*"), units, kLargeClose);
}

// The same with no "]]" at all.
QString largeNeverClosed(qsizetype units) {
    return fill(QStringLiteral("*[[큰글자:a*"), units);
}

// One large stretch, then nothing but stray closing markers.
QString strayClosings(qsizetype units) {
    return kLargeOpen + "x" + kLargeClose + fill("a]]", units);
}

// Nesting right up to the limit, over and over.
QString deepNesting(qsizetype units) {
    return fill(kLargeOpen.repeated(128) + "a" + kLargeClose.repeated(128), units);
}

// A lone "*" whose partner never comes, and highlight markers closed only outside their
// underlined stretch.
QString unpairedSymmetric(qsizetype units) {
    return "*" + fill(QStringLiteral("__==a__ "), units);
}

template <QString (*Make)(qsizetype)> void convert(benchmark::State& state) {
    const QString source = Make(state.range(0));
    for (auto _ : state) {
        StyledBody body = migrateLegacyBody(source);
        benchmark::DoNotOptimize(body);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * qsizetype(sizeof(char16_t)));
}

constexpr qsizetype kOneMega = qsizetype(1) << 20;
constexpr qsizetype kFourMega = qsizetype(1) << 22;

#define NOTARA_CONVERSION_BENCH(make)                                                                        \
    BENCHMARK(convert<make>)                                                                                 \
        ->Name("migrateLegacyBody/" #make)                                                                   \
        ->Arg(kOneMega)                                                                                      \
        ->Arg(kOneMega * 2)                                                                                  \
        ->Arg(kFourMega)                                                                                     \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->Complexity(benchmark::oN)

NOTARA_CONVERSION_BENCH(ordinary);
NOTARA_CONVERSION_BENCH(largeClosedOutsideStretches);
NOTARA_CONVERSION_BENCH(largeNeverClosed);
NOTARA_CONVERSION_BENCH(strayClosings);
NOTARA_CONVERSION_BENCH(deepNesting);
NOTARA_CONVERSION_BENCH(unpairedSymmetric);

// One letter typed into the middle of a long body and deleted again: two value changes, each also
// recorded for undo when a history is given (as the workspace does for every body edit).
void typeAndEraseInLongBody(benchmark::State& state, bool recorded) {
    const qsizetype units = state.range(0);
    RichNoteEditingController controller;
    controller.loadDocument(StyledBody(fill("abc ", units)));
    BodyHistory history(controller.document());
    std::int64_t now = 0;
    const auto change = [&](const TextEditingValue& value) {
        controller.setValue(value);
        if (recorded) {
            now += 3'000'000; // past the typing pause: every change is a step of its own
            history.record(controller.document(), controller.selectionBeforeEdit(), controller.selection(),
                           BodyEditSource::typing, now);
        }
    };
    const int middle = int(units / 2);
    const QString original = controller.text();
    QString typed = original;
    typed.insert(middle, u'x');
    for (auto _ : state) {
        change({typed, TextSelection::collapsed(middle + 1), {}});
        change({original, TextSelection::collapsed(middle), {}});
    }
    state.SetComplexityN(units);
}

void typeIntoLongBody(benchmark::State& state) {
    typeAndEraseInLongBody(state, false);
}
BENCHMARK(typeIntoLongBody)
    ->Arg(kOneMega / 16)
    ->Arg(kOneMega)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The same with the undo history recording each change (its step limit reached and kept).
void typeIntoLongBodyWithHistory(benchmark::State& state) {
    typeAndEraseInLongBody(state, true);
}
BENCHMARK(typeIntoLongBodyWithHistory)
    ->Arg(kOneMega / 16)
    ->Arg(kOneMega)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Two versions of a long body compared for the history view. A few edits at scattered places
// must be found exactly, each costing little beyond one pass over the body; a body rewritten from
// end to end must stop at the work budget and fall back to "all deleted, all inserted".
StyledBody scatteredEdits(const StyledBody& body, int edits) {
    StyledBody edited = body;
    std::mt19937 random(2027);
    for (int i = 0; i < edits; ++i) {
        const qsizetype at = qsizetype(random() % std::uint32_t(edited.text.size() - 8));
        const QString typed = i % 2 == 0 ? QStringLiteral("수정") : QStringLiteral("edit ");
        edited.text.replace(at, 3, typed);
        edited.styles.erase(edited.styles.begin() + at, edited.styles.begin() + at + 3);
        edited.styles.insert(edited.styles.begin() + at, std::size_t(typed.size()), StyleMask(i % 3));
    }
    return edited;
}

// What the comparison found, beside its time: whether it fell back, and how much it marked.
void describe(benchmark::State& state, const TextDiff& diff) {
    state.counters["coarse"] = diff.coarse ? 1 : 0;
    state.counters["inserted"] = double(diff.insertedCharacters);
    state.counters["deleted"] = double(diff.deletedCharacters);
}

void compareWithEdits(benchmark::State& state) {
    const StyledBody older(ordinary(state.range(0)));
    const StyledBody newer = scatteredEdits(older, int(state.range(1)));
    for (auto _ : state) {
        TextDiff diff = compareBodies(older, newer);
        benchmark::DoNotOptimize(diff);
    }
    describe(state, compareBodies(older, newer));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(compareWithEdits)
    ->Name("compareBodies/scatteredEdits")
    ->Args({kOneMega / 10, 3})
    ->Args({kOneMega, 10})
    ->Unit(benchmark::kMillisecond);

void compareRewritten(benchmark::State& state) {
    const qsizetype units = state.range(0);
    const StyledBody older(ordinary(units));
    QString text;
    std::mt19937 random(2027);
    const QString letters = QStringLiteral("abcdefghij klmnop 가나다라마 바사");
    for (qsizetype i = 0; i < units; ++i) {
        text += letters[qsizetype(random() % std::uint32_t(letters.size()))];
    }
    const StyledBody newer(text);
    for (auto _ : state) {
        TextDiff diff = compareBodies(older, newer);
        benchmark::DoNotOptimize(diff);
    }
    describe(state, compareBodies(older, newer));
    state.SetComplexityN(units);
}
BENCHMARK(compareRewritten)
    ->Name("compareBodies/rewritten")
    ->Arg(kOneMega / 10)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace notara

BENCHMARK_MAIN();
