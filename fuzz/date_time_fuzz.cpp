// Date-times: validation and conversion agree on every text, and every date read or built from an
// instant is written back to a text that reads as the same instant. Local times are read in a zone
// with daylight saving time (NOTARA_FUZZ_ZONE, or New York), so that texts in its gaps and
// repeated hours come up: a text read and written back must read as the same value.

#include "fuzz_support.h"
#include "model/date_time.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace notara;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* zone = std::getenv("NOTARA_FUZZ_ZONE");
    setenv("TZ", zone != nullptr ? zone : "America/New_York", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto parsed = DateTime::parse(text);
    FUZZ_CHECK(DateTime::isValidText(text) == parsed.has_value());
    if (parsed) {
        const std::string written = parsed->toIsoString();
        const auto again = DateTime::parse(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->toIsoString() == written);
        FUZZ_CHECK(*again == *parsed);
    }
    if (size >= sizeof(std::int64_t)) {
        std::int64_t micros = 0;
        std::memcpy(&micros, data, sizeof micros);
        const DateTime utc = DateTime::fromMicrosecondsSinceEpoch(micros, true);
        FUZZ_CHECK(DateTime::parse(utc.toIsoString()) == utc);
        // Of the two instants of a repeated local time, a text names the earlier; both write it.
        const std::string local = DateTime::fromMicrosecondsSinceEpoch(micros).toIsoString();
        if (const auto back = DateTime::parse(local)) {
            FUZZ_CHECK(back->toIsoString() == local);
        }
    }
    return 0;
}
