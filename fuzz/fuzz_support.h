#pragma once

#include "model/clock.h"
#include "model/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace notara::fuzz {

// A property that must hold for every input; a violation stops the run with the input saved.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as JSON, or nothing when it is not JSON.
std::optional<Json> parsed(std::string_view text);

// A clock that always gives the same time, so that a conversion gives the same result twice.
const Clock& fixedClock();

} // namespace notara::fuzz
