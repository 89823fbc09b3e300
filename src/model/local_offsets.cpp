#include "model/local_offsets.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace notara {

namespace {

// 1900-01-01T00:00Z and 2200-01-01T00:00Z: the instants the cache serves.
constexpr std::int64_t kFirstServed = -2'208'988'800;
constexpr std::int64_t kEndServed = 7'258'118'400;
constexpr std::int64_t kChunkSeconds = 365 * 86'400;
constexpr std::int64_t kProbeStep = 7 * 86'400;

class SystemZoneRules final : public LocalZoneRules {
public:
    QByteArray zoneId() const override { return QTimeZone::systemTimeZoneId(); }

    // From the local fields the C library gives for the instant. QDateTime::offsetFromUtc() is not
    // used: it converts those fields back, which in the hour repeated after a transition can land
    // on the other instant and give the other offset.
    int offsetAt(std::int64_t seconds) const override {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
        return int(QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch() - seconds);
    }

    // The zone is looked at again at most once a second, and the clock only every few hundred
    // conversions, so that a load of many dates pays for neither.
    bool timeToRecheck() override {
        constexpr unsigned kCallsBetweenClockReadings = 512;
        if (++calls_ % kCallsBetweenClockReadings != 0) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastCheck_ < std::chrono::seconds(1)) {
            return false;
        }
        lastCheck_ = now;
        return true;
    }

private:
    unsigned calls_ = 0;
    std::chrono::steady_clock::time_point lastCheck_ = std::chrono::steady_clock::now();
};

} // namespace

std::unique_ptr<LocalZoneRules> LocalZoneRules::system() {
    return std::make_unique<SystemZoneRules>();
}

LocalOffsetCache::LocalOffsetCache(std::unique_ptr<LocalZoneRules> rules)
    : rules_(std::move(rules)), chunks_(std::size_t((kEndServed - kFirstServed) / kChunkSeconds + 1)) {}

namespace {

// The caches are owned here, for the whole run, and a thread only points at the one it uses. A
// thread_local cache of its own would have to be destroyed as its thread ends, and MinGW's runtime
// runs such destructors after it has freed the thread's thread_local storage (workspace/
// background_task.cpp tells how that hung the process at exit). Released caches go to the next
// thread that needs one, so threads that come and go do not pile them up.
struct CachePool {
    std::mutex mutex;
    std::vector<std::unique_ptr<LocalOffsetCache>> all;
    std::vector<LocalOffsetCache*> released;
};

CachePool& cachePool() {
    static CachePool pool;
    return pool;
}

// Trivially destructible, so nothing runs for it when a thread ends.
thread_local LocalOffsetCache* threadCache = nullptr;

} // namespace

LocalOffsetCache& LocalOffsetCache::forThisThread() {
    if (threadCache == nullptr) {
        CachePool& pool = cachePool();
        const std::lock_guard lock(pool.mutex);
        if (!pool.released.empty()) {
            threadCache = pool.released.back();
            pool.released.pop_back();
        } else {
            pool.all.push_back(std::make_unique<LocalOffsetCache>(LocalZoneRules::system()));
            threadCache = pool.all.back().get();
        }
    }
    return *threadCache;
}

void LocalOffsetCache::releaseForThisThread() {
    if (threadCache == nullptr) {
        return;
    }
    CachePool& pool = cachePool();
    const std::lock_guard lock(pool.mutex);
    pool.released.push_back(threadCache);
    threadCache = nullptr;
}

void LocalOffsetCache::checkZone() {
    if (zoneKnown_ && !rules_->timeToRecheck()) {
        return;
    }
    QByteArray id = rules_->zoneId();
    if (!zoneKnown_ || id != zoneId_) {
        for (auto& stretches : chunks_) {
            stretches.clear();
        }
        zoneId_ = std::move(id);
        zoneKnown_ = true;
    }
}

const std::vector<LocalOffsetCache::Stretch>& LocalOffsetCache::chunk(std::size_t index) {
    std::vector<Stretch>& stretches = chunks_[index];
    if (!stretches.empty()) {
        return stretches;
    }
    const std::int64_t begin = kFirstServed + std::int64_t(index) * kChunkSeconds;
    const std::int64_t end = begin + kChunkSeconds;
    int current = rules_->offsetAt(begin);
    stretches.push_back({begin, current});
    std::int64_t from = begin;
    while (from < end) {
        const std::int64_t probe = std::min(from + kProbeStep, end);
        if (rules_->offsetAt(probe) == current) {
            from = probe;
            continue;
        }
        // The offset changed somewhere in (from, probe]: find the first second that differs.
        std::int64_t same = from;
        std::int64_t changed = probe;
        while (changed - same > 1) {
            const std::int64_t middle = same + (changed - same) / 2;
            (rules_->offsetAt(middle) == current ? same : changed) = middle;
        }
        // A change exactly at the end is the first stretch of the next year.
        if (changed >= end) {
            break;
        }
        current = rules_->offsetAt(changed);
        stretches.push_back({changed, current});
        from = changed;
    }
    return stretches;
}

LocalOffsetCache::Found LocalOffsetCache::find(std::int64_t seconds) {
    const auto index = std::size_t((seconds - kFirstServed) / kChunkSeconds);
    const std::vector<Stretch>& stretches = chunk(index);
    const auto after = std::upper_bound(stretches.begin(), stretches.end(), seconds,
                                        [](std::int64_t value, const Stretch& s) { return value < s.start; });
    const std::int64_t end = after != stretches.end() ? after->start
                                                      : kFirstServed + std::int64_t(index + 1) * kChunkSeconds;
    return {std::prev(after)->offset, end};
}

std::optional<int> LocalOffsetCache::offsetAtUtc(std::int64_t seconds) {
    if (seconds < kFirstServed || seconds >= kEndServed) {
        return std::nullopt;
    }
    checkZone();
    return find(seconds).offset;
}

std::optional<LocalOffsetCache::LocalInstant> LocalOffsetCache::utcOfLocal(std::int64_t localSeconds) {
    const std::int64_t from = localSeconds - kLargestOffset;
    const std::int64_t to = localSeconds + kLargestOffset;
    if (from < kFirstServed || to >= kEndServed) {
        return std::nullopt;
    }
    checkZone();
    // Each stretch that could hold the instant, in order: its offset gives the instant, which
    // counts when it lies inside that stretch. In order, the first fit is the earlier of two. A
    // stretch whose instant lies before its start, after one whose instant lay past its end, means
    // the clock jumped over the local time between the two.
    std::optional<int> before;
    for (std::int64_t at = from; at <= to;) {
        const Found stretch = find(at);
        const std::int64_t utc = localSeconds - stretch.offset;
        if (utc >= at && utc < stretch.end) {
            return LocalInstant{true, utc};
        }
        if (utc < at && before) {
            break;
        }
        before = stretch.offset;
        at = stretch.end;
    }
    return LocalInstant{false, localSeconds - before.value_or(0)};
}

} // namespace notara
