// What the user feels on a large note collection: a body keystroke (edit and full save), a search
// keystroke (the sidebar's list for a query one letter longer) and the start-up load. Compare
// BM_KeystrokeSave with store_bench's BM_CommitOneRowFloor run on the same machine.
//
//   workspace_bench --benchmark_format=json

#include "model/app_settings.h"
#include "model/note.h"
#include "storage/note_store.h"
#include "storage/storage_paths.h"
#include "workspace/notes_home_page_state.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

namespace notara {
namespace {

// Moves one microsecond per reading, so every edit gets a later time, as on a real clock.
class SteppingClock final : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(++micros_); }

private:
    mutable std::int64_t micros_ = 1'735'000'000'000'000;
};

// Answers no to every question and drops messages.
class SilentDialogs final : public WorkspaceDialogs {
public:
    bool confirm(const ConfirmRequest&) override { return false; }
    std::optional<QString> askFilePath(const PathPromptRequest&) override { return std::nullopt; }
    bool showWelcomeGuide(const WelcomeGuideRequest&) override { return true; }
    bool showUpdateNotice(const UpdateNoticeRequest&) override { return false; }
    void showMessage(const QString&) override {}
};

constexpr std::array<const char*, 12> kWords = {"meeting", "budget", "deadline", "travel", "recipe", "garden",
                                                "invoice", "project", "family", "doctor", "concert", "library"};

// About 1 KB of payload: a sentence mix that differs from note to note, so that queries match
// varying subsets.
Note sampleNote(std::int64_t index, const DateTime& time) {
    QString body;
    for (std::int64_t word = index; body.size() < 700; word = word * 7 + 3) {
        body += QString::fromLatin1(kWords[std::size_t(word % std::int64_t(kWords.size()))]);
        body += QStringLiteral(" notes for the week, with a few words about ");
        body += QString::number(word % 997);
        body += QStringLiteral(". ");
    }
    const DateTime updated = DateTime::fromMicrosecondsSinceEpoch(time.microsecondsSinceEpoch() - index * 1000);
    Note note = Note::make(QString::number(1'600'000'000'000'000 + index),
                           QStringLiteral("Note %1 about %2").arg(index).arg(kWords[std::size_t(index % 12)]), body,
                           index % 3 == 0 ? QStringLiteral("Work") : QStringLiteral("Personal"),
                           {QString::fromLatin1(kWords[std::size_t((index / 3) % 12)]), QStringLiteral("idea")},
                           defaultLightPalette()[std::size_t(index % 8)], updated, updated);
    note.bodyStyles[0] = 1;
    note.isPinned = index % 97 == 0;
    note.checklistItems = {{QString::number(index), QStringLiteral("Call back"), false}};
    return note;
}

// One storage folder per note count, filled once, with seams that point the workspace at it.
struct Library {
    QTemporaryDir dir;
    SteppingClock clock;
    SilentDialogs dialogs;
    WorkspaceSeams seams;

    explicit Library(std::int64_t count) {
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        EnvironmentVariables environment;
        environment.insert("LOCALAPPDATA", dir.path() + "/base");
        environment.insert("HOME", dir.path() + "/home");
        seams.clock = &clock;
        seams.environment = [environment] { return environment; };
        seams.systemLocaleName = [] { return QStringLiteral("en_US"); };
        seams.runProgram = [](const QString&, const QStringList&) { return 0; };
        seams.afterNextFrame = [](const std::function<void()>&) {};
        seams.fallbackBasePath = [] { return QString(); };
        seams.manifestUrl = QString();

        std::vector<Json> payloads;
        payloads.reserve(std::size_t(count));
        const DateTime now = clock.now();
        for (std::int64_t i = 0; i < count; ++i) {
            payloads.push_back(sampleNote(i, now).toJson());
        }
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        NoteStore store(applicationDirectoryPath(dir.path() + "/base"));
        store.save(payloads, settings.toJson());
    }

    std::unique_ptr<NotesHomePageState> open() {
        auto state = std::make_unique<NotesHomePageState>(dialogs, seams);
        state->loadNotes();
        if (!state->store || !state->selectedNote()) {
            throw std::runtime_error("the workspace did not load");
        }
        return state;
    }
};

Library& library(std::int64_t count) {
    static std::map<std::int64_t, std::unique_ptr<Library>> libraries;
    auto& slot = libraries[count];
    if (!slot) {
        slot = std::make_unique<Library>(count);
    }
    return *slot;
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
    Library& lib = library(state.range(0));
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
BENCHMARK(BM_LoadNotes)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace notara

BENCHMARK_MAIN();
