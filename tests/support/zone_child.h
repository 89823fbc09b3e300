#pragma once

#include <QString>

namespace notara::test {

// Local times depend on the zone a process starts in, so tests of a particular zone run in a child
// process: the test binary runs itself again with TZ set and only the tests named by `filter`.
// Those tests see `switchName` set in their environment and skip themselves without it.
struct ZoneChildResult {
    bool finished = false;
    int exitCode = -1;
    // The end of the child's output, for the failure message.
    QString output;
};
ZoneChildResult runTestsInZone(const QString& zone, const char* switchName, const QString& filter);

// Whether this process's local time follows the rules of the named zone (at a winter and a summer
// instant). Windows takes the local zone from its own settings, and its C runtime reads TZ only in
// its own "EST5EDT" form, so a zone name in TZ does not move a Windows process into that zone.
bool localTimeFollows(const QByteArray& zoneId);

// Why a test of another zone's local times is skipped where localTimeFollows() says no.
QString zoneNotSettableReason(const QByteArray& zoneId);

} // namespace notara::test
