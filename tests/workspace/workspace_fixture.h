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
    // Changes a note in memory only, without the save that an operation would make.
    template <typename Change>
    static void editNote(NotesHomePageState& state, std::size_t index, Change change) {
        state.editNote(index, change);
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
