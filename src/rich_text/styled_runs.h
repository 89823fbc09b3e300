#pragma once

#include "model/styled_body.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace notara {

// A stretch of the body drawn with one look: equal masks, and wholly inside or wholly outside the
// text an input method is composing.
struct StyledRun {
    int start = 0;
    int length = 0;
    StyleMask mask = 0;
    bool inComposing = false;
    bool operator==(const StyledRun&) const = default;
};

// Splits the masks into maximal runs. `composingStart`/`composingEnd` bound the composed text;
// pass no range when nothing is composed or the range does not fit the text.
std::vector<StyledRun> splitStyledRuns(std::span<const StyleMask> masks, int composingStart = -1,
                                       int composingEnd = -1);

inline constexpr std::uint32_t kHighlightBackground = 0xFFFFF59D;
inline constexpr std::uint32_t kHighlightForeground = 0xFF241B1D;
inline constexpr double kDefaultBodyFontSize = 15;
inline constexpr double kLargeFontSizeIncrease = 5;
inline constexpr int kLargeFontWeight = 800;

// How a run differs from the field's base style. Anything left empty or false keeps the base
// style's value; `underline` adds an underline to whatever decoration the base style has.
struct RunLook {
    bool italic = false;
    bool underline = false;
    std::optional<std::uint32_t> background; // ARGB
    std::optional<std::uint32_t> foreground; // ARGB
    std::optional<double> fontSize;
    std::optional<int> fontWeight; // 100 to 900, as in CSS
    bool operator==(const RunLook&) const = default;
};

// Highlighted text keeps the same light yellow and near-black letters in both themes, so it reads
// the same wherever the note is opened. Composed text is underlined until the input method
// commits it.
RunLook runLook(StyleMask mask, bool inComposing, std::optional<double> baseFontSize);

} // namespace notara
