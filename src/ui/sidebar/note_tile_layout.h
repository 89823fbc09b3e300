#pragma once

#include "model/app_settings.h"
#include "model/note.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringView>

#include <vector>

namespace notara {

// Tags beyond these are not shown on a tile.
inline constexpr int kTileTagChips = 3;

// Sizes of a tile's parts, in pixels: the layout places the parts with them and the delegate rounds
// and pads what it draws with the same numbers.
namespace tile {
inline constexpr int kRowMarginX = 12;
inline constexpr int kRowMarginY = 4;
inline constexpr int kCardPadding = 14;
inline constexpr int kCardRadius = 16;
inline constexpr int kSectionGap = 6;
inline constexpr int kTitleIconSize = 16;
inline constexpr int kIconGap = 4;
inline constexpr int kChipPaddingX = 8;
inline constexpr int kChipPaddingY = 3;
inline constexpr int kChipSpacing = 6;
inline constexpr int kChipRadius = 8;
inline constexpr int kPreviewLines = 2;
} // namespace tile

// The fonts of a tile for the current settings.
struct TileFonts {
    QFont title;
    QFont preview;
    QFont titleIcon;
    QFont chipIcon;
    // The pin and star marks beside the title, in pixels.
    int titleIconSize = 16;

    static TileFonts forSettings(const AppSettings& settings);
};

struct TileChip {
    QString text;
    bool isFolder = false;
    QRect rect;
};

struct TileTextLine {
    QString text;
    QRect rect;
    // Where the line's text starts in the text it was cut from, and how many of its units it shows
    // (an elided line shows fewer than its text holds).
    int sourceStart = 0;
    int sourceLength = 0;
};

// Where everything of one tile goes, in the tile's own coordinates (the list row starts at 0, 0).
struct TileLayout {
    int height = 0;
    QRect card;
    QRect titleRect;
    QString title;
    // Empty when the note is not pinned, or not a favourite.
    QRect pinRect;
    QRect starRect;
    std::vector<TileTextLine> preview;
    // The start of the body the preview lines were cut from, as the body holds it; empty for the
    // placeholder.
    QString previewSource;
    // The preview is the placeholder text for an empty body.
    bool previewIsPlaceholder = false;
    std::vector<TileChip> chips;
};

// Lays a tile out for a list `width` pixels wide: the title on one line with its pin and star, up to
// two lines of the trimmed body (or `noContent`), then the folder chip and the first three tags,
// wrapping onto further lines as the width requires.
TileLayout layoutNoteTile(const Note& note, const TileFonts& fonts, const QString& noContent, int width);

// The height layoutNoteTile gives, for one set of fonts and one width, without laying tiles out.
// A tile's height only depends on whether its preview takes one line or two and on how many rows
// its chips take. A body is summed from cached character widths until it is plainly longer or
// plainly shorter than a line; only a body close to one line, or with characters whose shaping can
// change their widths, is laid out. Chip widths are kept per folder and tag name, which repeat from
// note to note. So a list of a hundred thousand notes is measured in a fraction of a second.
class TileHeights {
public:
    TileHeights(const TileFonts& fonts, const QString& noContent, int width);

    int height(const Note& note);
    int width() const { return width_; }

private:
    int previewLineCount(QStringView source);
    qreal advance(char16_t c);
    int chipWidth(const QString& text, bool isFolder);

    QFont previewFont_;
    QFontMetricsF previewMetricsF_;
    QFontMetrics previewMetrics_;
    int width_;
    int inner_;
    int fixedHeight_;
    int chipRowHeight_;
    int chipIcon_;
    int placeholderLines_;
    std::vector<float> advances_;
    QHash<QString, int> folderChips_;
    QHash<QString, int> tagChips_;
};

} // namespace notara
