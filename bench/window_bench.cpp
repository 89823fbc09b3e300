// What the user feels in the window on a large note collection, with real widgets on the offscreen
// platform: a search keystroke until the note list is repainted.
//
//   window_bench --benchmark_format=json

#include "note_library.h"

#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/appearance.h"
#include "ui/theme/theme_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace notara::bench {
namespace {

// One iteration types one more letter of a word into the search field (starting over once the word
// is complete) and repaints the list, so each keystroke filters, rebuilds the list model, lays out
// the first screen of tiles and paints them.
void BM_SearchRepaint(benchmark::State& state) {
    auto workspace = NoteLibrary::withNotes(state.range(0)).open();
    FixedAppearance appearance;
    ThemeController themes(appearance);
    SidebarPane pane(*workspace, themes, appearance);
    pane.resize(360, 900);
    pane.show();
    auto* search = pane.findChild<QLineEdit*>(QStringLiteral("searchField"));
    QListView* list = pane.noteList();
    // The first layout and the search texts are built once, as at start-up and the first search.
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    QTest::keyClick(search, Qt::Key_X);
    QTest::keyClick(search, Qt::Key_Backspace);
    QCoreApplication::processEvents();

    const QString word = QStringLiteral("deadline");
    qsizetype length = 0;
    std::int64_t listed = 0;
    for (auto _ : state) {
        length = length % word.size() + 1;
        if (length == 1) {
            search->selectAll();
        }
        QTest::keyClick(search, word.at(length - 1).toLatin1());
        list->viewport()->repaint();
        listed += list->model()->rowCount();
    }
    state.counters["listed"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_SearchRepaint)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace notara::bench

int main(int argc, char** argv) {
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
