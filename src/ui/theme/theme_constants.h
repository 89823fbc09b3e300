#pragma once

#include <chrono>
#include <cstdint>

namespace notara {

inline constexpr std::uint32_t kLightThemeSeed = 0xFFFFB7C5;
// Body and display text of the light theme; the dark theme keeps its default text colours.
inline constexpr std::uint32_t kLightThemeTextColor = 0xFF403A3A;
inline constexpr std::uint32_t kLightPageBackground = 0xFFFFFBF6;

inline constexpr std::uint32_t kDarkThemeSeed = 0xFF7A5360;
inline constexpr std::uint32_t kDarkPageBackground = 0xFF171515;

// How long the switch between the two themes is animated when the system appearance changes.
inline constexpr std::chrono::milliseconds kThemeChangeDuration{200};

} // namespace notara
