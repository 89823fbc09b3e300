/*
 * Cuts the per-unit style masks into stretches that can each be drawn with one look, and turns a
 * mask into its differences from the base style. Neither function keeps state, so equal arguments
 * give equal results.
 */
#include "rich_text/styled_runs.h"

namespace notara {

std::vector<StyledRun> splitStyledRuns(std::span<const StyleMask> masks, int composingStart,
                                       int composingEnd) {
    // The end is exclusive. The sign tests matter because -1 cast to std::size_t would be a huge
    // end that takes in each index.
    const auto inside = [&](std::size_t index) {
        return composingStart >= 0 && std::size_t(composingStart) <= index && composingEnd >= 0 &&
               index < std::size_t(composingEnd);
    };
    std::vector<StyledRun> runs;
    std::size_t p = 0;
    while (p < masks.size()) {
        const bool composed = inside(p);
        std::size_t q = p + 1;
        // Masks {0, 0, 1} with composed text from 1 to 2 give three runs of length 1.
        while (q < masks.size() && masks[q] == masks[p] && inside(q) == composed) {
            ++q;
        }
        runs.push_back(StyledRun{int(p), int(q - p), masks[p], composed});
        p = q;
    }
    return runs;
}

RunLook runLook(StyleMask mask, bool inComposing, std::optional<double> baseFontSize) {
    RunLook look;
    look.italic = (mask & styleBit(NoteStyle::italic)) != 0;
    look.underline = inComposing || (mask & styleBit(NoteStyle::underline)) != 0;
    if ((mask & styleBit(NoteStyle::highlight)) != 0) {
        look.background = kHighlightBackground;
        look.foreground = kHighlightForeground;
    }
    if ((mask & styleBit(NoteStyle::large)) != 0) {
        look.fontSize = baseFontSize.value_or(kDefaultBodyFontSize) + kLargeFontSizeIncrease;
        look.fontWeight = kLargeFontWeight;
    }
    return look;
}

} // namespace notara
