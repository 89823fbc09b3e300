/*
 * Reads the system clock as microseconds since the epoch, through one shared clock object without
 * state, built on first use.
 */
#include "model/clock.h"

#include <chrono>

namespace notara {

namespace {

class SystemClock final : public Clock {
public:
    DateTime now() const override {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        return DateTime::fromMicrosecondsSinceEpoch(
            std::chrono::duration_cast<std::chrono::microseconds>(since).count());
    }
};

} // namespace

const Clock& systemClock() {
    static const SystemClock clock;
    return clock;
}

} // namespace notara
