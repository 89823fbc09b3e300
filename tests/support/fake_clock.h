/*
 * Keeps one DateTime that now() returns until set or an advance replaces it; seconds are turned
 * into microseconds first.
 */
#pragma once

#include "model/clock.h"

#include <cstdint>

namespace notara::test {

// A clock that stands still until a test moves it.
class FakeClock : public Clock {
public:
    explicit FakeClock(DateTime start = DateTime::fromLocalFields({2025, 1, 2, 3, 4, 5, 678901}))
        : now_(start) {}
    DateTime now() const override { return now_; }
    void set(DateTime time) { now_ = time; }
    void advanceMicroseconds(std::int64_t us) {
        // Passing isUtc() back keeps a UTC time UTC and a local one local.
        now_ = DateTime::fromMicrosecondsSinceEpoch(now_.microsecondsSinceEpoch() + us, now_.isUtc());
    }
    void advanceSeconds(std::int64_t s) { advanceMicroseconds(s * 1'000'000); }

private:
    DateTime now_;
};

} // namespace notara::test
