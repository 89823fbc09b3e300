// What the user feels in the window on a large note collection, with real widgets on the offscreen
// platform: opening the window until the workspace is painted, measuring every tile of the note
// list, a search keystroke until the note
// list is repainted, a body keystroke until its tile and the status line are repainted and the save
// is done (beside the one-row commit floor of the same disk, measured in the same loop), and a
// click on a tile until the editor shows that note; opening the History view of a note with
// thousands of versions.
//
//   window_bench --benchmark_format=json

#include "bench_support.h"
#include "note_library.h"
#include "window_support.h"

#include "storage/note_history.h"
#include "storage/note_store.h"
#include "ui/dialogs/modal_dialogs.h"
#include "ui/editor/editor_pane.h"
#include "ui/main_window.h"
#include "ui/notara_app.h"
#include "ui/sidebar/note_list_model.h"
#include "ui/sidebar/note_tile_layout.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/appearance.h"
#include "ui/theme/theme_controller.h"
#include "ui/workspace_page.h"
#include "workspace/version_keeper.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <map>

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

// Creation of the window to the first painted workspace, in-process: the state, the load, the
// sidebar's first layout and the paint of everything visible.
void BM_OpenWindow(benchmark::State& state) {
    NoteLibrary& library = NoteLibrary::withNotes(state.range(0));
    double resident = 0;
    for (auto _ : state) {
        auto app = openWindow(library);
        if (app->window().currentScreen() != app->window().workspace()) {
            state.SkipWithError("the workspace did not open");
            return;
        }
        resident = residentBytes();
    }
    state.counters["resident_MB"] = resident / 1e6;
}

// The sidebar list asks every tile's height before it can show its scroll range, at start-up and
// whenever the width or the fonts change. One iteration measures every note of the store for a
// fresh width, the way the list's delegate does; BM_TileLayouts lays each tile out in full instead,
// as painting one does (and as measuring once did).
void BM_TileHeights(benchmark::State& state) {
    auto workspace = NoteLibrary::withNotes(state.range(0)).open();
    const TileFonts fonts = TileFonts::forSettings(workspace->settings());
    int width = 320;
    for (auto _ : state) {
        TileHeights heights(fonts, QStringLiteral("No content"), width = width == 320 ? 321 : 320);
        std::int64_t total = 0;
        for (const Note& note : workspace->notes()) {
            total += heights.height(note);
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_TileLayouts(benchmark::State& state) {
    auto workspace = NoteLibrary::withNotes(state.range(0)).open();
    const TileFonts fonts = TileFonts::forSettings(workspace->settings());
    for (auto _ : state) {
        std::int64_t total = 0;
        for (const Note& note : workspace->notes()) {
            total += layoutNoteTile(note, fonts, QStringLiteral("No content"), 320).height;
        }
        benchmark::DoNotOptimize(total);
    }
}

// A letter typed into the body of the selected note until its tile and the status line have been
// repainted and the save has committed. The second argument is 0 to repaint the whole note list
// and editor per key, 1 to paint only what the keystroke marked dirty, as the event loop does. Each iteration
// is followed by one floor commit outside the timing, so both see the same state of the disk; the counter
// `ratio` is keystroke / floor.
void BM_TypeInLargeStore(benchmark::State& state) {
    NoteLibrary& library = NoteLibrary::withNotes(state.range(0));
    auto app = openWindow(library);
    WorkspacePage* page = app->window().workspace();
    QWidget* body = page->findChild<QWidget*>(QStringLiteral("note-body"));
    if (body == nullptr) {
        state.SkipWithError("no body field");
        return;
    }
    body->setFocus();
    CommitFloor floor(library.dir.path());
    const int payloadBytes = int(compactJson(app->state().selectedNote()->toJson()).size());
    typeBesideTheFloor(state, *app, body, floor, payloadBytes,
                       state.range(1) == 0 ? Repaint::wholePanes : Repaint::whatChanged);
    state.counters["resident_MB"] = residentBytes() / 1e6;
}

// As BM_TypeInLargeStore/n/1, with a search for the note's title active: the list shows the notes
// that match and the open note's matches are marked, looked for again after each keystroke.
void BM_TypeWhileSearching(benchmark::State& state) {
    NoteLibrary& library = NoteLibrary::withNotes(state.range(0));
    auto app = openWindow(library);
    WorkspacePage* page = app->window().workspace();
    auto* body = page->findChild<QTextEdit*>(QStringLiteral("note-body"));
    const Note* note = app->state().selectedNote();
    if (body == nullptr || note == nullptr || note->title.trimmed().isEmpty()) {
        state.SkipWithError("no open note with a title");
        return;
    }
    app->state().searchController.setText(note->title.trimmed());
    QCoreApplication::processEvents();
    body->setFocus();
    CommitFloor floor(library.dir.path());
    const int payloadBytes = int(compactJson(note->toJson()).size());
    typeBesideTheFloor(state, *app, body, floor, payloadBytes, Repaint::whatChanged);
    state.counters["marks"] = double(body->extraSelections().size());
}

// A click on another tile until the editor shows that note.
void BM_SelectNote(benchmark::State& state) {
    NoteLibrary& library = NoteLibrary::withNotes(state.range(0));
    auto app = openWindow(library);
    WorkspacePage* page = app->window().workspace();
    QListView* list = page->sidebar()->noteList();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 6;
        // The view's own click signal, as a press and release on the tile give it; synthetic
        // mouse events do not reach a list of this size reliably on the offscreen platform.
        emit list->clicked(list->model()->index(row, 0));
        page->editor()->repaint();
        // And what the switch left for the idle moments after it (a batched layout of the list).
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    const QString clicked = list->model()->index(row, 0).data(NoteListModel::NoteIdRole).toString();
    if (app->state().selectedNoteId() != clicked) {
        state.SkipWithError("the click did not select the note");
    }
}

// Opening the trash of a store of 100,000 notes of which the argument's number are in the trash,
// until the trash is drawn: the processor time of the window's thread (counter window_cpu_ms), then
// back to the notes outside the timing.
void BM_OpenTrash(benchmark::State& state) {
    static std::map<std::int64_t, std::unique_ptr<NoteLibrary>> libraries;
    auto& library = libraries[state.range(0)];
    if (!library) {
        std::vector<Note> trashed;
        const DateTime now = DateTime::fromMicrosecondsSinceEpoch(1'735'000'000'000'000);
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            Note note = generatedNote(200'000 + i, now);
            note.deletedAt = DateTime::fromMicrosecondsSinceEpoch(now.microsecondsSinceEpoch() - i);
            trashed.push_back(std::move(note));
        }
        library = std::make_unique<NoteLibrary>(100'000 - state.range(0), trashed);
    }
    auto app = openWindow(*library);
    WorkspacePage* page = app->window().workspace();
    double windowCpuMs = 0;
    for (auto _ : state) {
        const double before = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        app->state().toggleTrash();
        page->repaint();
        QCoreApplication::processEvents();
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - before;
        state.PauseTiming();
        app->state().toggleTrash();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
}

// A library of 1,000 notes whose first note, the one the window selects, has `count` versions: a
// long day of edits, each changing a few words of the body from the version before it.
NoteLibrary& libraryWithVersions(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<NoteLibrary>> libraries;
    auto& library = libraries[count];
    if (library) {
        return *library;
    }
    const DateTime now = DateTime::fromMicrosecondsSinceEpoch(1'735'000'000'000'000);
    std::vector<Note> notes;
    std::vector<PreparedPayload> payloads;
    for (std::int64_t i = 0; i < 1'000; ++i) {
        notes.push_back(generatedNote(i, now));
        payloads.push_back(PreparedPayload::fromJson(notes.back().toJson()));
    }
    library = std::make_unique<NoteLibrary>(0, notes);
    NoteStore store(applicationDirectoryPath(library->dir.path() + "/base"));
    store.readNotes();
    Note note = notes.front();
    std::vector<NoteVersion> versions;
    std::vector<std::string> parents;
    for (std::int64_t i = 0; i < count; ++i) {
        // Each version rewrites one word somewhere in the body.
        const qsizetype at = qsizetype((i * 37) % std::max<qsizetype>(1, note.body.size() - 8));
        note.body.replace(at, 4, QString::number(i % 10'000).rightJustified(4, u'0'));
        note.bodyStyles.assign(std::size_t(note.body.size()), 0);
        NoteVersion version;
        version.id = newVersionId();
        version.noteId = note.id.toStdString();
        version.parents = parents;
        version.madeAt = note.updatedAt.microsecondsSinceEpoch() - (count - i) * 60'000'000LL;
        version.reason = version_reason::kPause;
        version.payload = compactJson(note.toJson());
        parents = {version.id};
        versions.push_back(std::move(version));
    }
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    store.save(payloads, settings.toJson(), versions);
    return *library;
}

// Opening the History view of a note with the argument's number of versions until it is drawn with
// its first rows and the newest version beside the note: the processor time of the window's thread
// (counter window_cpu_ms), the list's rows beyond the screen left unread.
void BM_OpenHistory(benchmark::State& state) {
    NoteLibrary& library = libraryWithVersions(state.range(0));
    auto app = openWindow(library);
    std::size_t rows = 0;
    // Closed from its own event loop once it has been drawn.
    QObject::connect(&app->dialogs(), &ModalDialogs::dialogOpened, [&rows](QDialog* dialog) {
        QTimer::singleShot(0, dialog, [dialog, &rows] {
            dialog->repaint();
            rows = std::size_t(dialog->findChild<QListView*>("versionList")->model()->rowCount());
            dialog->reject();
        });
    });
    double windowCpuMs = 0;
    for (auto _ : state) {
        const double before = cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        app->state().openHistory();
        windowCpuMs += cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    if (rows != std::size_t(state.range(0))) {
        state.SkipWithError("the view did not list every version");
    }
    state.counters["window_cpu_ms"] = benchmark::Counter(windowCpuMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_OpenWindow)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_OpenTrash)
    ->Arg(2'700)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_OpenHistory)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_TileHeights)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileLayouts)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_TypeInLargeStore)
    ->ArgsProduct({{1, 10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TypeWhileSearching)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectNote)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchRepaint)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace notara::bench

int main(int argc, char** argv) {
    return notara::bench::runWindowBenchmarks(argc, argv);
}
