// The real clock, environment, locale, program runner and frame scheduling of the workspace.
#include "workspace/workspace_seams.h"

#include "model/errors.h"

#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace notara {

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
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(-1)) {
            throw StateError("The program could not be started.");
        }
        process.waitForFinished(-1);
        // A crashed program has no exit code of its own; report it as a failure.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // A zero-delay timer fires once the event loop is free again, which is after the pending
    // paint of the window.
    seams.afterNextFrame = [](std::function<void()> task) { QTimer::singleShot(0, std::move(task)); };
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
