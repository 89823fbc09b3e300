#pragma once

#include "model/json.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace notara {

// The four inline styles; the mask bit of a style is 2 raised to its position.
enum class NoteStyle { italic = 0, underline = 1, highlight = 2, large = 3 };

// A style mask ORs the bits of NoteStyle values; 0 is plain text. Stored masks are 1 to 15, so a
// byte per code unit keeps bodies of tens of thousands of notes small.
using StyleMask = std::uint8_t;

constexpr StyleMask styleBit(NoteStyle style) {
    return StyleMask(1u << static_cast<int>(style));
}

// "NoteStyle.italic" and so on.
QString noteStyleName(NoteStyle style);

// A half-open stretch [start, end) of UTF-16 code units that carries one mask.
struct StyleRange {
    int start = 0;
    int end = 0;
    int mask = 0;
    bool operator==(const StyleRange&) const = default;
};

// A body text with one style mask per UTF-16 code unit.
struct StyledBody {
    QString text;
    std::vector<StyleMask> styles;

    StyledBody() = default;
    // A plain body: every code unit gets mask 0.
    explicit StyledBody(QString plainText);
    // `styles` holds one mask per UTF-16 code unit of `text`; the caller keeps them in step.
    StyledBody(QString text, std::vector<StyleMask> styles);

    // The maximal runs of equal, non-zero masks, in ascending order.
    std::vector<StyleRange> ranges() const;
    // The ranges as the array stored under "bodyStyles": objects with "start", "end", "mask".
    Json rangesJson() const;
    // The same for masks alone, for a caller that holds them apart from their text.
    static std::vector<StyleRange> rangesOf(const std::vector<StyleMask>& styles);
    static Json rangesJsonOf(const std::vector<StyleMask>& styles);
    // Whether every mask is 0 (also for no masks at all).
    static bool isPlain(const std::vector<StyleMask>& styles);

    // Reads "body", "bodyFormatVersion" and "bodyStyles" of a note payload. A payload that is not
    // of body format 1 holds the older inline markup and is converted. Raises FormatError on a
    // malformed body or range list; never gives a partial body.
    static StyledBody fromJson(const Json& payload);

    bool operator==(const StyledBody&) const = default;
};

// Converts a body in the older inline markup ("*", "__", "==", "[[큰글자:" … "]]").
// Raises FormatError("Legacy formatting is too deeply nested.") past 128 levels of nesting.
StyledBody migrateLegacyBody(const QString& source);

} // namespace notara
