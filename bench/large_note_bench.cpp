// One very large note in the real window, on the offscreen platform: a long pasted body (a log, a
// book, an exported chat) or a checklist of thousands of items. BM_OpenLargeNote times opening the
// window until the note is shown; BM_TypeInLargeNote a letter typed into the middle of the note until
// its tile, the editor and the save are done, beside the durable commit of one row of the same payload
// size, measured in the same loop so both see the same state of the disk.
//
// Arguments: the kind (0 = body, 1 = checklist) and the body's size in characters or the number of
// items.
//
//   large_note_bench --benchmark_format=json

#include "bench_support.h"
#include "note_library.h"
#include "window_support.h"

#include "rich_text/rich_note_editing_controller.h"
#include "ui/editor/body_edit.h"
#include "ui/editor/checklist_view.h"
#include "ui/editor/editor_pane.h"
#include "ui/main_window.h"
#include "ui/notara_app.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/appearance.h"
#include "ui/workspace_page.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

namespace notara::bench {
namespace {

enum Kind : std::int64_t { kBody = 0, kChecklist = 1 };

// Lines of 30 to 200 characters, as in a log or a chat export, with a styled stretch now and then.
Note largeBodyNote(std::int64_t characters, const DateTime& time) {
    QString body;
    body.reserve(qsizetype(characters));
    for (std::int64_t line = 0; body.size() < characters; ++line) {
        const std::int64_t words = 3 + (line * 7) % 28;
        for (std::int64_t w = 0; w < words && body.size() < characters; ++w) {
            body += QString::fromLatin1(kWords[std::size_t((line + w * 5) % std::int64_t(kWords.size()))]);
            body += u' ';
        }
        body += u'\n';
    }
    body.truncate(qsizetype(characters));
    Note note =
        Note::make(QStringLiteral("1700000000000000"), QStringLiteral("Pasted log"), body,
                   QStringLiteral("Work"), {QStringLiteral("log")}, defaultLightPalette()[2], time, time);
    for (std::size_t i = 0; i + 40 < note.bodyStyles.size(); i += 997) {
        std::fill_n(note.bodyStyles.begin() + std::ptrdiff_t(i), 40, StyleMask(1 + i % 15));
    }
    note.isPinned = true;
    note.isFavorite = true;
    return note;
}

Note largeChecklistNote(std::int64_t items, const DateTime& time) {
    Note note = Note::make(QStringLiteral("1700000000000000"), QStringLiteral("Packing list"),
                           QStringLiteral("Everything for the move."), QStringLiteral("Personal"), {},
                           defaultLightPalette()[3], time, time);
    for (std::int64_t i = 0; i < items; ++i) {
        note.checklistItems.push_back({QString::number(1'650'000'000'000'000 + i),
                                       QStringLiteral("Box %1: %2").arg(i).arg(kWords[std::size_t(i % 12)]),
                                       i % 3 == 0});
    }
    note.isPinned = true;
    note.isFavorite = true;
    return note;
}

// A store of twenty ordinary notes and the large one, which is shown at start.
NoteLibrary& largeNoteLibrary(std::int64_t kind, std::int64_t size) {
    static std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<NoteLibrary>> libraries;
    auto& slot = libraries[{kind, size}];
    if (!slot) {
        // Later than every generated note, and pinned and a favourite, so that it comes first.
        const DateTime time = DateTime::fromMicrosecondsSinceEpoch(1'736'000'000'000'000);
        slot = std::make_unique<NoteLibrary>(
            20,
            std::vector<Note>{kind == kBody ? largeBodyNote(size, time) : largeChecklistNote(size, time)});
    }
    return *slot;
}

bool showsLargeNote(NotaraApp& app) {
    const Note* note = app.state().selectedNote();
    return note != nullptr && note->id == QStringLiteral("1700000000000000");
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Once the note is shown, the rest of a long body may still be laid out in the background. Turns
// the event loop until the body has stopped growing for a while and gives the most processor time
// that one turn took: what the user may feel as a stall while scrolling or typing meanwhile.
double longestTurnMilliseconds(NotaraApp& app) {
    const QWidget* body = app.window().workspace()->editor()->bodyField();
    double longest = 0;
    int height = body->height();
    QElapsedTimer total;
    total.start();
    for (int quiet = 0; quiet < 25 && total.elapsed() < 300'000;) {
        const double before = threadCpuMilliseconds();
        QCoreApplication::processEvents();
        longest = std::max(longest, threadCpuMilliseconds() - before);
        quiet = body->height() == height ? quiet + 1 : 0;
        height = body->height();
        // Lets the layout's short timer come round.
        QThread::msleep(12);
    }
    return longest;
}

void BM_OpenLargeNote(benchmark::State& state) {
    NoteLibrary& library = largeNoteLibrary(state.range(0), state.range(1));
    double longestTurn = 0;
    for (auto _ : state) {
        const double cpuBefore = threadCpuMilliseconds();
        auto app = openWindow(library);
        if (!showsLargeNote(*app)) {
            state.SkipWithError("the large note is not shown");
            return;
        }
        state.PauseTiming();
        state.counters["open_cpu_ms"] = threadCpuMilliseconds() - cpuBefore;
        if (state.range(0) == kBody) {
            // The user clicks near the top at once and types, while the rest of the body is still
            // being laid out: the letter and whatever the event loop then does for it.
            auto* body = qobject_cast<QTextEdit*>(app->window().workspace()->editor()->bodyField());
            QTextCursor cursor = body->textCursor();
            cursor.setPosition(10);
            body->setTextCursor(cursor);
            body->setFocus();
            const double keyBefore = threadCpuMilliseconds();
            QTest::keyClick(body, Qt::Key_A);
            // One turn of the loop: the repaint the letter asked for (and at most one step of the
            // background layout, which is bounded on its own).
            QCoreApplication::processEvents();
            state.counters["first_key_cpu_ms"] = threadCpuMilliseconds() - keyBefore;
        }
        longestTurn = std::max(longestTurn, longestTurnMilliseconds(*app));
        app.reset();
        state.ResumeTiming();
    }
    state.counters["longest_turn_cpu_ms"] = longestTurn;
    state.counters["resident_MB"] = residentBytes() / 1e6;
}

// The field typed into, with the cursor placed in the middle of the note.
QWidget* middleOfNote(NotaraApp& app, std::int64_t kind) {
    EditorPane* editor = app.window().workspace()->editor();
    const Note& note = *app.state().selectedNote();
    if (kind == kBody) {
        BodyEdit* body = editor->bodyField();
        body->setFocus();
        QTextCursor cursor = body->textCursor();
        cursor.setPosition(int(note.body.size() / 2));
        body->setTextCursor(cursor);
        return body;
    }
    const ChecklistItem& item = note.checklistItems[note.checklistItems.size() / 2];
    ChecklistRow* row = editor->checklist()->row(item.id);
    if (row == nullptr) {
        return nullptr;
    }
    row->field()->setFocus();
    return row->field();
}

void BM_TypeInLargeNote(benchmark::State& state) {
    const std::int64_t kind = state.range(0);
    NoteLibrary& library = largeNoteLibrary(kind, state.range(1));
    auto app = openWindow(library);
    QWidget* field = showsLargeNote(*app) ? middleOfNote(*app, kind) : nullptr;
    if (field == nullptr) {
        state.SkipWithError("the large note is not shown");
        return;
    }
    CommitFloor floor(library.dir.path());
    const int payloadBytes = int(compactJson(app->state().selectedNote()->toJson()).size());
    // The first keystroke pair builds what every later one reuses.
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeBesideTheFloor(state, *app, field, floor, payloadBytes);
    state.counters["payload_MB"] = payloadBytes / 1e6;
    state.counters["resident_MB"] = residentBytes() / 1e6;
}

void largeNotes(benchmark::internal::Benchmark* bench) {
    bench->Args({kBody, 64'000})
        ->Args({kBody, 2'000'000})
        ->Args({kBody, 20'000'000})
        ->Args({kChecklist, 10'000});
    bench->ArgNames({"kind", "size"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_TypeInLargeNote)->Apply(largeNotes);
BENCHMARK(BM_OpenLargeNote)->Apply(largeNotes)->Iterations(1);

} // namespace
} // namespace notara::bench

int main(int argc, char** argv) {
    return notara::bench::runWindowBenchmarks(argc, argv);
}
