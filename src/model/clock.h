#pragma once

#include "model/date_time.h"

namespace notara {

// The source of "now". The workspace and the records take one so tests can fix the time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The system's clock, in local time with microsecond resolution.
const Clock& systemClock();

} // namespace notara
