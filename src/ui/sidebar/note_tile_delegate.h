#pragma once

#include "model/app_settings.h"
#include "model/note.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace notara {

class NotesHomePageState;
class ThemeController;
struct Theme;

// The opacity of a note's colour on its tile, over the sidebar's background.
inline constexpr double kTileOpacityLight = 0.72;
inline constexpr double kTileOpacityDark = 0.78;
// Tags beyond these are not shown on a tile.
inline constexpr int kTileTagChips = 3;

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

// The card's colour: the theme's surface for the selected note, otherwise the note's colour for the
// theme at the tile opacity, to be laid over the sidebar's background.
QColor tileBackground(const Note& note, bool selected, const Theme& theme);

// Paints the tiles of the sidebar's note list. Heights are measured once per note and kept until the
// note, the width or the fonts change, so laying out a long list costs a lookup per row.
class NoteTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    NoteTileDelegate(const NotesHomePageState& state, const ThemeController& theme,
                     QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The note at this position changed; its tile, shown at `index`, is measured again and the view
    // told when its height differs.
    void noteChanged(std::size_t position, const QModelIndex& index);
    // Fonts or language changed: every tile is measured again.
    void settingsChanged();

    const TileFonts& fonts() const { return fonts_; }
    // The width tiles are laid out for in `view`: its inside, less room for the scroll bar, so the
    // bar's coming and going does not reflow every tile.
    static int tileWidth(const QWidget* view);

private:
    static int scrollBarRoom(const QAbstractScrollArea& area);
    // tileWidth() with the scroll bar's room kept until control returns to the event loop.
    int cachedTileWidth(const QWidget* view) const;

    struct Measured {
        QString id;
        std::int64_t updatedAt = 0;
        int height = -1;
    };
    int measure(std::size_t position, int width) const;
    TileHeights& heightsFor(int width) const;

    const NotesHomePageState& state_;
    const ThemeController& theme_;
    TileFonts fonts_;
    QString noContent_;
    mutable std::vector<Measured> heights_;
    mutable int measuredWidth_ = -1;
    mutable std::optional<TileHeights> tileHeights_;
    mutable const QAbstractScrollArea* roomFor_ = nullptr;
    mutable int room_ = 0;
    mutable bool roomValid_ = false;
};

} // namespace notara
