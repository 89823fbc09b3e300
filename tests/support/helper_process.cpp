/*
 * Runs the helper program to its end as a child process, with its output forwarded to the test's
 * own.
 */
#include "support/helper_process.h"

#include <QProcess>

namespace notara::test {

QString helperProgramPath() {
    return QStringLiteral(NOTARA_TEST_HELPER);
}

int runHelper(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(helperProgramPath(), arguments);
    // A failed start also makes waitForFinished return false.
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode();
}

} // namespace notara::test
