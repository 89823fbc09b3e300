#pragma once

#include "model/date_time.h"

#include <QString>

namespace notara {

// A date-time as YYYY-MM-DD HH:mm from its own calendar fields (local time for a local date-time);
// the year has at least four digits, the other fields two, and seconds are left out.
QString formatDate(const DateTime& time);

} // namespace notara
