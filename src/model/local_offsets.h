#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace notara {

// What the offset cache asks about the system time zone. The system implementation asks Qt's
// local-time conversion; tests give their own.
class LocalZoneRules {
public:
    virtual ~LocalZoneRules() = default;
    // Names the zone in force; a different name means the zone changed.
    virtual QByteArray zoneId() const = 0;
    // The offset from UTC in seconds at an instant (seconds since the epoch), by the conversion the
    // cache stands in for.
    virtual int offsetAt(std::int64_t seconds) const = 0;
    // Whether to look at zoneId() again now; the system rules say yes about once a second.
    virtual bool timeToRecheck() = 0;

    static std::unique_ptr<LocalZoneRules> system();
};

// The offsets of the local time zone, one per stretch between two of its transitions. Asking the C
// library for every date costs microseconds (it looks at the zone file each time); a cached offset
// costs a binary search. The transitions of a year are found the first time a date of that year
// is converted, from the conversion itself: its offset once a week, and where that changed, the
// exact second by bisection. Instants from 1900 to 2200 are served; for the others the cache says
// nothing and the caller converts the slow way. A zone whose offset changes and changes back within
// one week would be missed; no zone has done that.
class LocalOffsetCache {
public:
    // Every offset from UTC in use lies within this many seconds of zero.
    static constexpr std::int64_t kLargestOffset = 18 * 3600;

    explicit LocalOffsetCache(std::unique_ptr<LocalZoneRules> rules);

    // The offset in seconds at a UTC instant.
    std::optional<int> offsetAtUtc(std::int64_t seconds);

    struct LocalInstant {
        // False when the local time falls into a gap, where the clock jumped forward; the instant
        // is then the one the offset before the jump gives, past the gap by the gap's length.
        bool exists = false;
        std::int64_t utcSeconds = 0;
    };
    // The instant of a local wall-clock time given as seconds since 1970-01-01T00:00 local. Of the
    // two instants of a time that repeats when the clock is set back, the earlier one.
    std::optional<LocalInstant> utcOfLocal(std::int64_t localSeconds);

    // The cache every local conversion of this thread uses, over the system's rules.
    static LocalOffsetCache& forThisThread();
    // Hands this thread's cache back for the next thread that needs one; a worker calls it when its
    // work is done. The thread may convert again afterwards and then takes a cache anew.
    static void releaseForThisThread();

private:
    struct Stretch {
        std::int64_t start;
        int offset;
    };
    struct Found {
        int offset;
        // The first instant after the stretch (a transition or the end of the year looked at).
        std::int64_t end;
    };
    void checkZone();
    const std::vector<Stretch>& chunk(std::size_t index);
    Found find(std::int64_t seconds);

    std::unique_ptr<LocalZoneRules> rules_;
    QByteArray zoneId_;
    bool zoneKnown_ = false;
    // Per year of the served range, its stretches in order once looked at; empty before.
    std::vector<std::vector<Stretch>> chunks_;
};

} // namespace notara
