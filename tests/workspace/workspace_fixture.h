#pragma once

#include "support/fake_clock.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "workspace/notes_home_page_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace notara {

// Reaches the state's private fields to set up what no operation leads to directly.
struct NotesHomePageStateTestAccess {
    static void setLastSaveSucceeded(NotesHomePageState& state, bool succeeded) {
        state.setLastSaveSucceeded(succeeded);
    }
    static void clearSelection(NotesHomePageState& state) { state.setSelectedNoteId(std::nullopt); }
    static void setShowingMobileDetail(NotesHomePageState& state, bool showing) {
        state.setShowingMobileDetail(showing);
    }
    // The fields views only read, for tests that set up a store, settings or a folder by hand.
    // The store in use, opened on `folder`, lent to `use` or closed, as the state's owner does it.
    static void openStore(NotesHomePageState& state, const QString& folder) { state.saver_.open(folder); }
    template <typename Use> static decltype(auto) withStore(NotesHomePageState& state, Use&& use) {
        return state.saver_.withStore(std::forward<Use>(use));
    }
    static void closeStore(NotesHomePageState& state) { state.saver_.close(); }
    static AppSettings& settings(NotesHomePageState& state) { return state.settings_; }
    static QString& storageDirectoryPath(NotesHomePageState& state) { return state.storageDirectoryPath_; }
    static const TextFieldController& storagePathController(const NotesHomePageState& state) {
        return state.storagePathController_;
    }
    static const std::optional<QString>& titleEditingNoteId(const NotesHomePageState& state) {
        return state.titleEditingNoteId_;
    }
    // The steps operations are made of, tested on their own.
    static void adoptNotes(NotesHomePageState& state, std::vector<Note> notes) {
        state.adoptNotes(std::move(notes));
    }
    static void saveSettings(NotesHomePageState& state) { state.saveSettings(); }
    static void syncControllersWithSelectedNote(NotesHomePageState& state) {
        state.syncControllersWithSelectedNote();
    }
    static bool saveNotes(NotesHomePageState& state) { return state.saveNotes(); }
    static bool reloadAndReapplyEdits(NotesHomePageState& state) { return state.reloadAndReapplyEdits(); }
    static bool retrySave(NotesHomePageState& state) { return state.retrySave(); }
    static std::vector<const Note*> sortNotes(std::vector<const Note*> list) {
        return NotesHomePageState::sortNotes(std::move(list));
    }
    static std::vector<const Note*> sortedActiveNotes(const NotesHomePageState& state) {
        return state.sortedActiveNotes();
    }
    static QStringList parseTags(const QString& text) { return NotesHomePageState::parseTags(text); }
    static void setShowingTrash(NotesHomePageState& state, bool showing) { state.setShowingTrash(showing); }
    static bool shouldPermanentlyDelete(const NotesHomePageState& state, const Note& note) {
        return state.shouldPermanentlyDelete(note);
    }
    static void completeOnboarding(NotesHomePageState& state) { state.completeOnboarding(); }
    static QString defaultExportPath(const NotesHomePageState& state, const QString& extension) {
        return state.defaultExportPath(extension);
    }
    static QString notesAsText(const NotesHomePageState& state) { return state.notesAsText(); }
    static void checkForUpdate(NotesHomePageState& state, std::function<void()> finished) {
        state.checkForUpdate(std::move(finished));
    }
    // Changes a note in memory only, without the save that an operation would make.
    template <typename Change>
    static void editNote(NotesHomePageState& state, std::size_t index, Change change) {
        state.editNote(index, kEveryNoteField, change);
    }
};

} // namespace notara

namespace notara::test {

// A workspace on real files in a temporary folder: LOCALAPPDATA points at <tmp>/base (so the
// application folder is <tmp>/base/Notara), HOME at <tmp>/home, the locale is English, the clock
// stands still, dialogs answer from scripts, programs are recorded instead of run, the update
// check has no address (it ends at once with nothing), and tasks for "after the next frame" wait
// in a queue until runFrame().
class WorkspaceFixture {
public:
    WorkspaceFixture();

    TempDir dir;
    FakeClock clock;
    ScriptedDialogs dialogs;
    EnvironmentVariables environment;
    QString localeName = QStringLiteral("en_US");
    struct ProgramRun {
        QString program;
        QStringList arguments;
    };
    std::vector<ProgramRun> programRuns;
    int programExitCode = 0;
    std::vector<std::function<void()>> frameTasks;

    // Seams wired to the fields above; tests may change them before makeState().
    WorkspaceSeams seams;

    QString appFolder() const { return dir.file("base/Notara"); }

    // A new state over the same folders (a second start of the program).
    std::unique_ptr<NotesHomePageState> makeState();
    // Runs the tasks queued for after the next frame.
    void runFrame();
};

} // namespace notara::test
