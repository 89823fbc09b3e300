/*
 * Gives the fuzz targets a JSON reader that reports a refusal as no value, and one shared,
 * unchanging clock.
 */
#include "fuzz_support.h"

#include "model/errors.h"

namespace notara::fuzz {

std::optional<Json> parsed(std::string_view text) {
    try {
        return parseJson(text);
    } catch (const FormatError&) {
        // Only FormatError counts as a refusal; any other exception passes through to the caller.
        return std::nullopt;
    }
}

namespace {

class FixedClock final : public Clock {
public:
    // Microseconds since the epoch: 1,709,600,000 seconds plus a fraction of .123456.
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(1'709'600'000'123'456); }
};

} // namespace

const Clock& fixedClock() {
    // Built on the first call and kept until exit, so the returned reference stays valid between
    // inputs.
    static const FixedClock clock;
    return clock;
}

} // namespace notara::fuzz
