/*
 * Reruns chosen tests in a child copy of this test binary under another TZ, and tells whether the
 * current process already keeps a zone's local time. The child inherits the whole environment,
 * plus TZ and one switch variable.
 */
#include "support/zone_child.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimeZone>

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
    // Two minutes at most; false also covers a child that never started.
    result.finished = child.waitForFinished(120'000);
    // -1 stands for a timeout, a failed start or a crash, so it can't pass for the child's own 0.
    result.exitCode = result.finished && child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    result.output = QString::fromLocal8Bit(child.readAll().right(3000));
    return result;
}

bool localTimeFollows(const QByteArray& zoneId) {
    const QTimeZone zone(zoneId);
    if (!zone.isValid()) {
        return false;
    }
    // 2024-01-15 and 2024-07-15, 12:00 UTC.
    for (const qint64 seconds : {1705320000LL, 1721044800LL}) {
        const QDateTime instant = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        // Two instants half a year apart expose a zone that shares only its winter or only its
        // summer offset.
        if (instant.toLocalTime().offsetFromUtc() != zone.offsetFromUtc(instant)) {
            return false;
        }
    }
    return true;
}

QString zoneNotSettableReason(const QByteArray& zoneId) {
    return QStringLiteral("this process cannot be put into %1: Windows takes the local time zone from "
                          "its own settings and reads no zone name from TZ (the Linux run checks it)")
        .arg(QString::fromLatin1(zoneId));
}

} // namespace notara::test
