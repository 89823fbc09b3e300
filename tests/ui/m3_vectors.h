#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace notara::test {

// The colour scheme's reference vectors, read once per test program.
inline const nlohmann::json& m3Vectors() {
    static const nlohmann::json vectors = [] {
        std::ifstream in(NOTARA_M3_VECTORS);
        return nlohmann::json::parse(in);
    }();
    return vectors;
}

// Colours in the vectors are written as "0xAARRGGBB"; the tests compare them in that form so that a
// mismatch reads as two colours.
inline std::uint32_t argbFromHex(const std::string& text) {
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

inline std::string hexFromArgb(std::uint32_t argb) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

// Close enough for values computed along a different but equivalent order of operations.
inline double relativeTolerance(double expected) {
    return 1e-9 * std::max(1.0, std::abs(expected));
}

} // namespace notara::test
