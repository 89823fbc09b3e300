// The real clock, environment, locale, program runner and frame scheduling of the workspace.
#include "workspace/workspace_seams.h"

#include "model/errors.h"
#include "workspace/sync_triggers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace notara {

namespace {

// The check at start waits this long after the notes are in; nobody misses an update notice that
// comes two seconds later, and the first clicks and keys meanwhile need not wait for the network
// library to load.
constexpr std::chrono::seconds kUpdateCheckStartDelay{2};

} // namespace

WorkspaceSeams WorkspaceSeams::system() {
    WorkspaceSeams seams;
    seams.environment = [] {
        EnvironmentVariables variables;
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys()) {
            variables.insert(name, environment.value(name));
        }
        return variables;
    };
    seams.systemLocaleName = [] { return QLocale::system().name(); };
    seams.runProgram = [](const QString& program, const QStringList& arguments) {
        // The window keeps answering while the program runs (a help dialog can still be closed),
        // so the wait is an event loop, not a blocking call.
        QProcess process;
        QEventLoop waiting;
        bool failedToStart = false;
        QObject::connect(&process, &QProcess::finished, &waiting, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &waiting, [&](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                failedToStart = true;
                waiting.quit();
            }
        });
        process.start(program, arguments);
        if (!failedToStart && process.state() != QProcess::NotRunning) {
            waiting.exec();
        }
        if (failedToStart || process.error() == QProcess::FailedToStart) {
            throw StateError("The program could not be started.");
        }
        // A crashed program has no exit code of its own; report it as a failure.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // A zero-delay timer fires once the event loop is free again, which is after the pending
    // paint of the window.
    seams.afterNextFrame = [](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); };
    seams.updateCheckOptions.startDelay = kUpdateCheckStartDelay;
    seams.syncTriggers = [](const QString& syncFolder, std::function<void()> due) {
        return std::make_unique<SyncTriggers>(syncFolder, std::move(due), SyncTriggers::Intervals{});
    };
    seams.programFolder = [] { return QCoreApplication::applicationDirPath(); };
    seams.fallbackBasePath = [] {
#ifdef Q_OS_WIN
        // LOCALAPPDATA and USERPROFILE are the only folders Windows guarantees to be the user's own.
        return QString();
#else
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    };
    return seams;
}

} // namespace notara
