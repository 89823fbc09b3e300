#pragma once

// A storage folder filled with generated notes, for benchmarks that open a workspace over it. Each note
// is about 1 KB of payload with a sentence mix that differs from note to note, so that queries match
// varying subsets, and ends with one Korean sentence; some notes are pinned.

#include "model/app_settings.h"
#include "model/note.h"
#include "storage/note_store.h"
#include "storage/storage_paths.h"
#include "workspace/background_task.h"
#include "workspace/notes_home_page_state.h"

#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

namespace notara::bench {

// Moves one microsecond per reading, so every edit gets a later time, as on a real clock.
class SteppingClock final : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(++micros_); }
    // Moves on by this much at once, as a pause in typing would.
    void skip(std::int64_t microseconds) const { micros_ += microseconds; }

private:
    mutable std::int64_t micros_ = 1'735'000'000'000'000;
};

// Answers no to every question and drops messages.
class SilentDialogs final : public WorkspaceDialogs {
public:
    bool confirm(const ConfirmRequest&) override { return confirmAnswer; }
    std::optional<QString> askFilePath(const PathPromptRequest&) override { return path; }
    std::optional<QString> askStorageLocation(const StorageLocationRequest&) override { return folder; }
    bool showWelcomeGuide(const WelcomeGuideRequest&) override { return true; }
    bool showUpdateNotice(const UpdateNoticeRequest&) override { return false; }
    SettingsDialogResult showSettings(const SettingsDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const FolderChoiceRequest&) override { return std::nullopt; }
    std::optional<bool> showHelp(const HelpRequest&) override { return std::nullopt; }
    bool previewImport(const ImportPreviewRequest&) override { return confirmAnswer; }
    HistoryResult showHistory(const HistoryRequest&) override { return {}; }
    UnsavedCloseAnswer askUnsavedClose(const UnsavedCloseRequest&) override {
        return UnsavedCloseAnswer::cancel;
    }
    bool waitForTask(const ProgressRequest&, BackgroundTask& task) override {
        task.wait();
        return true;
    }
    void showMessage(const QString& text) override { lastMessage = text; }

    // What every path prompt and every storage folder prompt is answered with; none cancels it.
    std::optional<QString> path;
    std::optional<QString> folder;
    bool confirmAnswer = false;
    QString lastMessage;
};

inline constexpr std::array<const char*, 12> kWords = {"meeting", "budget", "deadline", "travel",
                                                       "recipe",  "garden", "invoice",  "project",
                                                       "family",  "doctor", "concert",  "library"};

// The same topics in Korean, for one short Korean sentence per note.
inline constexpr std::array<const char16_t*, 12> kKoreanWords = {u"회의",   u"예산", u"마감",   u"여행",
                                                                 u"요리법", u"정원", u"청구서", u"프로젝트",
                                                                 u"가족",   u"병원", u"공연",   u"도서관"};

inline Note generatedNote(std::int64_t index, const DateTime& time) {
    QString body;
    for (std::int64_t word = index; body.size() < 700; word = word * 7 + 3) {
        body += QString::fromLatin1(kWords[std::size_t(word % std::int64_t(kWords.size()))]);
        body += QStringLiteral(" notes for the week, with a few words about ");
        body += QString::number(word % 997);
        body += QStringLiteral(". ");
    }
    body += QString::fromUtf16(kKoreanWords[std::size_t(index % 12)]);
    body += QStringLiteral(" 메모: 이번 주 일정과 자료 정리.");
    const DateTime updated =
        DateTime::fromMicrosecondsSinceEpoch(time.microsecondsSinceEpoch() - index * 1000);
    Note note =
        Note::make(QString::number(1'600'000'000'000'000 + index),
                   QStringLiteral("Note %1 about %2").arg(index).arg(kWords[std::size_t(index % 12)]), body,
                   index % 3 == 0 ? QStringLiteral("Work") : QStringLiteral("Personal"),
                   {QString::fromLatin1(kWords[std::size_t((index / 3) % 12)]), QStringLiteral("idea")},
                   defaultLightPalette()[std::size_t(index % 8)], updated, updated);
    note.bodyStyles[0] = 1;
    note.isPinned = index % 97 == 0;
    note.isFavorite = index % 13 == 0;
    note.checklistItems = {{QString::number(index), QStringLiteral("Call back"), false}};
    return note;
}

// One storage folder per note count, filled once, with seams that point the workspace at it.
struct NoteLibrary {
    QTemporaryDir dir;
    SteppingClock clock;
    SilentDialogs dialogs;
    WorkspaceSeams seams;

    explicit NoteLibrary(std::int64_t count) : NoteLibrary(count, {}) {}

    // `count` generated notes, followed by `extra` as given.
    NoteLibrary(std::int64_t count, const std::vector<Note>& extra) {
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
            payloads.push_back(generatedNote(i, now).toJson());
        }
        for (const Note& note : extra) {
            payloads.push_back(note.toJson());
        }
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        NoteStore store(applicationDirectoryPath(dir.path() + "/base"));
        store.save(payloads, settings.toJson());
    }

    // The store's file, in the application folder under "base".
    QString databasePath() const {
        return applicationDirectoryPath(dir.path() + "/base") + "/" + NoteStore::kDatabaseFileName;
    }

    // Seams like the library's, with the application folder under `base` instead.
    WorkspaceSeams seamsAt(const QString& base) const {
        WorkspaceSeams moved = seams;
        EnvironmentVariables environment = seams.environment();
        environment.insert("LOCALAPPDATA", base);
        moved.environment = [environment] { return environment; };
        return moved;
    }

    std::unique_ptr<NotesHomePageState> open() { return open(seams); }

    std::unique_ptr<NotesHomePageState> open(const WorkspaceSeams& with) {
        auto state = std::make_unique<NotesHomePageState>(dialogs, with);
        state->loadNotes();
        if (!state->isStoreOpen() || !state->selectedNote()) {
            throw std::runtime_error("the workspace did not load");
        }
        return state;
    }

    static NoteLibrary& withNotes(std::int64_t count) {
        static std::map<std::int64_t, std::unique_ptr<NoteLibrary>> libraries;
        auto& slot = libraries[count];
        if (!slot) {
            slot = std::make_unique<NoteLibrary>(count);
        }
        return *slot;
    }
};

} // namespace notara::bench
