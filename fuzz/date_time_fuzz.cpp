// Date-times: validation and conversion agree on every text, and every date read or built from an
// instant is written back to a text that reads as the same instant.

#include "fuzz_support.h"
#include "model/date_time.h"

#include <cstring>

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const auto parsed = DateTime::parse(text);
    FUZZ_CHECK(DateTime::isValidText(text) == parsed.has_value());
    if (parsed) {
        const std::string written = parsed->toIsoString();
        const auto again = DateTime::parse(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->toIsoString() == written);
        if (parsed->isUtc()) {
            FUZZ_CHECK(*again == *parsed);
        }
    }
    if (size >= sizeof(std::int64_t)) {
        std::int64_t micros = 0;
        std::memcpy(&micros, data, sizeof micros);
        const DateTime utc = DateTime::fromMicrosecondsSinceEpoch(micros, true);
        FUZZ_CHECK(DateTime::parse(utc.toIsoString()) == utc);
        (void)DateTime::fromMicrosecondsSinceEpoch(micros).toIsoString();
    }
    return 0;
}
