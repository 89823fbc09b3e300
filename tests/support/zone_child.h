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

} // namespace notara::test
