#pragma once

// What the benchmark programs that drive the real window share: opening it on a note library, and
// a main() that runs them on the offscreen platform unless another one is asked for.

#include "bench_support.h"
#include "note_library.h"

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

#include <ctime>
#include <memory>

namespace notara::bench {

inline std::unique_ptr<NotaraApp> openWindow(NoteLibrary& library) {
    auto app = std::make_unique<NotaraApp>(std::make_unique<FixedAppearance>(false), library.seams);
    app->window().resize(1280, 800);
    app->window().show();
    app->state().loadNotes();
    app->window().repaint();
    QCoreApplication::processEvents();
    // A long list adds the rows past its first screen once that screen has been drawn.
    QCoreApplication::processEvents();
    return app;
}

// How much of the window a measured keystroke repaints.
enum class Repaint {
    // The whole note list and editor, every time: an upper bound that does not depend on how well
    // the widgets limit their updates.
    wholePanes,
    // What the keystroke itself marked dirty, painted as the event loop would paint it, and all it
    // left for the idle moments after it (a batched layout of the list runs there a batch per turn
    // of the loop, unseen by a single turn).
    whatChanged,
};

// Types into `field` a letter, then Backspace, one key per iteration, until the note list and the
// editor are repainted and the save has committed; after each, one floor commit of `payloadBytes`
// outside the timing, so both see the same state of the disk (the counter `floor_ms`).
inline void typeBesideTheFloor(benchmark::State& state, NotaraApp& app, QWidget* field, CommitFloor& floor,
                               int payloadBytes, Repaint repaint = Repaint::wholePanes) {
    WorkspacePage* page = app.window().workspace();
    QListView* list = page->sidebar()->noteList();
    double floorSeconds = 0;
    // Processor time of the window's thread alone, and of the whole process (saves may run on a
    // thread of their own), for the keystrokes only.
    double windowCpuMs = 0;
    double processCpuMs = 0;
    int turn = 0;
    for (auto _ : state) {
        const double windowBefore = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        const double processBefore = cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
        QTest::keyClick(field, (turn++ % 2) == 0 ? Qt::Key_A : Qt::Key_Backspace);
        if (repaint == Repaint::wholePanes) {
            list->viewport()->repaint();
            page->editor()->repaint();
        } else {
            // Until nothing is left to do, or a tenth of a second at most.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        // A long note's save runs beside the window; the keystroke is done once it has committed.
        app.state().waitForSaves();
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - windowBefore;
        processCpuMs += cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        state.PauseTiming();
        floorSeconds += floor.commit(payloadBytes);
        state.ResumeTiming();
    }
    if (!app.state().lastSaveSucceeded()) {
        state.SkipWithError("a save failed");
    }
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["process_cpu_ms"] = benchmark::Counter(processCpuMs, benchmark::Counter::kAvgIterations);
}

inline int runWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace notara::bench
