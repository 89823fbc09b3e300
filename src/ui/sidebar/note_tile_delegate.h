#pragma once

#include "model/note.h"
#include "ui/sidebar/note_tile_layout.h"
#include "workspace/hangul_search.h"

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QAbstractScrollArea;

namespace notara {

class ThemeController;
struct Theme;

// The opacity of a note's colour on its tile, over the sidebar's background.
inline constexpr double kTileOpacityLight = 0.72;
inline constexpr double kTileOpacityDark = 0.78;
// The card's colour: the theme's surface for the selected note, otherwise the note's colour for the
// theme at the tile opacity, to be laid over the sidebar's background.
QColor tileBackground(const Note& note, bool selected, const Theme& theme);

// Paints the tiles of the sidebar's note list, reading each note through its model's index. Heights
// are measured once per note and kept until the note, the width or the fonts change, so laying out a
// long list costs a lookup per row.
class NoteTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit NoteTileDelegate(const ThemeController& theme, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The note at this position changed; its tile, shown at `index`, is measured again and the view
    // told when its height differs.
    void noteChanged(std::size_t position, const QModelIndex& index);
    // The fonts and the placeholder of an empty body for the settings in use; every tile is measured
    // again.
    void setTileText(TileFonts fonts, QString noContent);

    // The search whose matches are marked in the tiles' titles and previews; an empty one marks
    // nothing. The view repaints.
    void setSearchQuery(SearchQuery query) { query_ = std::move(query); }
    const SearchQuery& searchQuery() const { return query_; }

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
    int measure(const Note& note, std::size_t position, int width) const;
    TileHeights& heightsFor(int width) const;

    const ThemeController& theme_;
    TileFonts fonts_;
    QString noContent_;
    SearchQuery query_;
    mutable std::vector<Measured> heights_;
    mutable int measuredWidth_ = -1;
    mutable std::optional<TileHeights> tileHeights_;
    mutable const QAbstractScrollArea* roomFor_ = nullptr;
    mutable int room_ = 0;
    mutable bool roomValid_ = false;
};

} // namespace notara
