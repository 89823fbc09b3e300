#pragma once

#include "model/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace notara {

inline constexpr double kDefaultFontSize = 15.0;
// The font sizes the settings offer; a stored size outside them is read as the nearest end.
inline constexpr double kMinFontSize = 10.0;
inline constexpr double kMaxFontSize = 30.0;

struct AppSettings {
    std::optional<QString> fontFamily;
    double fontSize = kDefaultFontSize;
    std::optional<QString> languageCode;
    bool hasCompletedOnboarding = false;
    std::optional<QString> lastNotifiedVersion;
    std::vector<std::int64_t> lightPalette;
    std::vector<std::int64_t> darkPalette;

    // All defaults, each palette a list of its own.
    AppSettings();

    // Raises FormatError when a present value has the wrong JSON type. Clamps the font size to
    // 10..30; makes no other repair.
    static AppSettings fromJson(const Json& object);
    Json toJson() const;

    bool operator==(const AppSettings&) const = default;
};

} // namespace notara
