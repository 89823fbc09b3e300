#pragma once

#include <cstdint>

namespace notara {

// Every tone of one hue and chroma. The palette keeps the hue and chroma it was made with; a tone that
// the gamut cannot hold at that chroma comes out as colourful as it can.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }

    // Tone 0 (black) to 100 (white).
    std::uint32_t tone(int tone) const;

private:
    double hue_;
    double chroma_;
};

} // namespace notara
