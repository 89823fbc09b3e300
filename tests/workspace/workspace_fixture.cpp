/*
 * Wires the workspace's seams to the fixture's own fields, so that tests control the environment,
 * locale, programs and frames. The lambdas read those fields when called, so changes made after
 * makeState() still count.
 */
#include "workspace_fixture.h"

namespace notara::test {

WorkspaceFixture::WorkspaceFixture() {
    environment.insert("LOCALAPPDATA", dir.file("base"));
    environment.insert("HOME", dir.file("home"));
    seams.clock = &clock;
    seams.environment = [this] { return environment; };
    seams.systemLocaleName = [this] { return localeName; };
    seams.runProgram = [this](const QString& program, const QStringList& arguments) {
        programRuns.push_back({program, arguments});
        return programExitCode;
    };
    seams.afterNextFrame = [this](std::function<void()> task) { frameTasks.push_back(std::move(task)); };
    seams.fallbackBasePath = [] { return QString(); };
    seams.manifestUrl = QString();
    seams.websiteUrl = QStringLiteral("https://notara.example/");
}

std::unique_ptr<NotesHomePageState> WorkspaceFixture::makeState() {
    return std::make_unique<NotesHomePageState>(dialogs, seams);
}

void WorkspaceFixture::runFrame() {
    // The queue is emptied before any task runs, so a task queued by another waits for the next
    // runFrame().
    auto tasks = std::move(frameTasks);
    frameTasks.clear();
    for (auto& task : tasks) {
        task();
    }
}

} // namespace notara::test
