#pragma once

// What the benchmark programs that drive the real window share: opening it on a note library, and
// a main() that runs them on the offscreen platform unless another one is asked for.

#include "note_library.h"

#include "ui/main_window.h"
#include "ui/notara_app.h"
#include "ui/theme/appearance.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace notara::bench {

inline std::unique_ptr<NotaraApp> openWindow(NoteLibrary& library) {
    auto app = std::make_unique<NotaraApp>(std::make_unique<FixedAppearance>(false), library.seams);
    app->window().resize(1280, 800);
    app->window().show();
    app->state().loadNotes();
    app->window().repaint();
    QCoreApplication::processEvents();
    return app;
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
