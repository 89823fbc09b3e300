#include "support/zone_child.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace notara::test {

ZoneChildResult runTestsInZone(const QString& zone, const char* switchName, const QString& filter) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), zone);
    environment.insert(QString::fromLatin1(switchName), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ZoneChildResult result;
    result.finished = child.waitForFinished(120'000);
    result.exitCode = result.finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromLocal8Bit(child.readAll().right(3000));
    return result;
}

} // namespace notara::test
