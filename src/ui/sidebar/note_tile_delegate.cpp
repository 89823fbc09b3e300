/*
 * Draws the note tiles of the sidebar list and tells the view how tall each one is. The view asks
 * sizeHint() for every row, which answers from a cache of heights indexed by note position;
 * paint() lays a tile out afresh each time it is drawn. Both take their width from
 * cachedTileWidth(), so a tile is painted for the same width it was measured for. The caches are
 * filled from const methods, and setTileText() and noteChanged() discard what no longer holds.
 */
#include "ui/sidebar/note_tile_delegate.h"

#include "ui/sidebar/note_list_model.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace notara {

QColor tileBackground(const Note& note, bool selected, const Theme& theme) {
    if (selected) {
        return theme.color(&ColorScheme::surface);
    }
    return withOpacity(argbColor(theme.isDark ? note.darkColorValue : note.colorValue),
                       theme.isDark ? kTileOpacityDark : kTileOpacityLight);
}

namespace {

// Draws `shown` in `rect` as drawText would, with the units of `marks` (positions in `shown`, the
// first `length` of them) on the marks' fill in the marks' text colour. The marked stretches are the
// same glyphs drawn again, clipped, so they line up exactly with the rest of the line.
void drawMarkedText(QPainter* painter, const QRect& rect, const QString& shown, int sourceStart, int length,
                    const std::vector<TextRange>& marks, const SearchMarkColors& colors) {
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    const QFontMetrics metrics(painter->font());
    const int top = rect.center().y() - metrics.height() / 2;
    for (const TextRange& mark : marks) {
        // Marks count from the start of the whole source text, so they are shifted to this line
        // and cut to it. With sourceStart 20 and length 15, a mark 30 to 40 becomes 10 to 15,
        // while one at 40 to 44 becomes 20 to 15 and is skipped.
        const int start = std::max(0, mark.start - sourceStart);
        const int end = std::min(length, mark.end - sourceStart);
        if (start >= end) {
            continue;
        }
        // Both edges are measured from the start of the line rather than piece by piece, so they
        // fall where the full line put those glyphs.
        const int left = rect.left() + metrics.horizontalAdvance(shown.left(start));
        const int right = rect.left() + metrics.horizontalAdvance(shown.left(end));
        const QRect area(left, top, right - left, metrics.height());
        painter->save();
        painter->setPen(QPen(colors.edge, 1));
        painter->setBrush(colors.fill);
        // Half a pixel inwards on each side keeps the one-pixel outline inside the area.
        painter->drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), SearchMarkColors::kRadius,
                                 SearchMarkColors::kRadius);
        painter->setClipRect(area);
        painter->setPen(colors.text);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // Lifts the clip, which would otherwise cut off the next mark's fill, and gives the
        // caller's pen back for the lines that follow.
        painter->restore();
    }
}

} // namespace

NoteTileDelegate::NoteTileDelegate(const ThemeController& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

int NoteTileDelegate::tileWidth(const QWidget* view) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(view);
    if (!area) {
        return view ? view->width() : 0;
    }
    // contentsRect() still includes the scroll bar, unlike the viewport, so the room is taken off
    // whether or not the bar is showing.
    return std::max(1, area->contentsRect().width() - scrollBarRoom(*area));
}

int NoteTileDelegate::scrollBarRoom(const QAbstractScrollArea& area) {
    return area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
               ? 0
               : area.verticalScrollBar()->sizeHint().width();
}

int NoteTileDelegate::cachedTileWidth(const QWidget* view) const {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(view);
    if (!area) {
        return tileWidth(view);
    }
    // The scroll bar's size hint goes through the style sheet, which costs more than measuring a
    // tile; a layout asks for every row, so the bar is asked once per pass through the event loop.
    if (area != roomFor_ || !roomValid_) {
        room_ = scrollBarRoom(*area);
        roomFor_ = area;
        roomValid_ = true;
        // Queued, so it runs only after the layout now in progress has finished; the cast is
        // needed because invokeMethod takes a non-const object. Only the bar's room is kept: the
        // area's own width is read on every call.
        QMetaObject::invokeMethod(
            const_cast<NoteTileDelegate*>(this), [this] { roomValid_ = false; }, Qt::QueuedConnection);
    }
    return std::max(1, area->contentsRect().width() - room_);
}

void NoteTileDelegate::setTileText(TileFonts fonts, QString noContent) {
    fonts_ = std::move(fonts);
    noContent_ = std::move(noContent);
    heights_.clear();
    // The measurer was built with the old fonts and placeholder, and heightsFor() would replace it
    // only on a new width.
    tileHeights_.reset();
}

int NoteTileDelegate::measure(const Note& note, std::size_t position, int width) const {
    // Heights for one width at a time are kept, so a resize measures every tile again as it is
    // asked for.
    if (width != measuredWidth_) {
        heights_.clear();
        measuredWidth_ = width;
    }
    if (position >= heights_.size()) {
        heights_.resize(position + 1);
    }
    // Taken after the resize, which may move the entries. New entries start with height -1 and so
    // count as unmeasured.
    Measured& entry = heights_[position];
    // The id and time tell whether the position still holds the note that was measured.
    const std::int64_t updated = note.updatedAt.microsecondsSinceEpoch();
    if (entry.height < 0 || entry.updatedAt != updated || entry.id != note.id) {
        entry = {note.id, updated, heightsFor(width).height(note)};
    }
    return entry.height;
}

TileHeights& NoteTileDelegate::heightsFor(int width) const {
    if (!tileHeights_ || tileHeights_->width() != width) {
        tileHeights_.emplace(fonts_, noContent_, width);
    }
    return *tileHeights_;
}

QSize NoteTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = cachedTileWidth(option.widget);
    const Note* note = NoteListModel::noteOf(index);
    if (!note) {
        return {};
    }
    const auto position = std::size_t(index.data(NoteListModel::NotePositionRole).toULongLong());
    return QSize(width, measure(*note, position, width));
}

void NoteTileDelegate::noteChanged(std::size_t position, const QModelIndex& index) {
    // A tile not measured yet has no height to compare with; the next sizeHint() measures it.
    if (position >= heights_.size() || heights_[position].height < 0) {
        return;
    }
    const Note* note = NoteListModel::noteOf(index);
    const int before = heights_[position].height;
    // Forces a new measurement even when the note's id and time are unchanged. If the index shows
    // no note, the entry simply stays unmeasured.
    heights_[position].height = -1;
    // The signal makes the view lay out its rows again, so it is sent only for a real difference
    // in height.
    if (note && measure(*note, position, measuredWidth_) != before) {
        emit sizeHintChanged(index);
    }
}

void NoteTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const Note* shown = NoteListModel::noteOf(index);
    if (!shown) {
        return;
    }
    const Note& note = *shown;
    const Theme& theme = theme_.theme();
    const TileLayout tile = layoutNoteTile(note, fonts_, noContent_, cachedTileWidth(option.widget));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The layout's rectangles count from the tile's own top left corner.
    painter->translate(option.rect.topLeft());
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileBackground(note, index.data(NoteListModel::SelectedRole).toBool(), theme));
    painter->drawRoundedRect(tile.card, tile::kCardRadius, tile::kCardRadius);

    // Only the tiles on screen are painted, so only their matches are looked for.
    const SearchMarkColors marks = SearchMarkColors::of(theme);
    const auto matchesIn = [this](const QString& text) {
        return query_.isEmpty() ? std::vector<TextRange>() : query_.matchRanges(text);
    };
    painter->setPen(theme.text);
    painter->setFont(fonts_.title);
    // An ellipsis added by shortening is not part of the note's title and must not be marked.
    // "Shopping list" shown as "Shopp…" has 6 units, of which 5 count, so a match on "ping" at 4
    // to 8 is marked from 4 to 5. A title shown unchanged counts in full, even if it ends in an
    // ellipsis itself.
    const int titleShown =
        int(tile.title.size()) - (tile.title != note.title && tile.title.endsWith(QChar(0x2026)) ? 1 : 0);
    drawMarkedText(painter, tile.titleRect, tile.title, 0, titleShown, matchesIn(note.title), marks);
    painter->setFont(fonts_.titleIcon);
    if (!tile.pinRect.isEmpty()) {
        painter->drawText(tile.pinRect, Qt::AlignCenter, icons::pin);
    }
    if (!tile.starRect.isEmpty()) {
        painter->drawText(tile.starRect, Qt::AlignCenter, icons::star);
    }

    painter->setFont(fonts_.preview);
    painter->setPen(tile.previewIsPlaceholder ? withOpacity(theme.text, 0.6) : theme.text);
    // Searched once over the whole source, not line by line, so a match broken by a line end is
    // marked on both lines. A match at 18 to 24, with the second line starting at 20, marks that
    // line's first 4 units.
    const std::vector<TextRange> previewMarks = matchesIn(tile.previewSource);
    for (const TileTextLine& line : tile.preview) {
        drawMarkedText(painter, line.rect, line.text, line.sourceStart, line.sourceLength, previewMarks,
                       marks);
    }

    // Chips stand out both on the note colours and on the selected tile's surface.
    const QColor chipFill = withOpacity(theme.color(&ColorScheme::surfaceContainerHighest), 0.7);
    // Gives -1 for a font sized in points, so the chip icon font has to be sized in pixels.
    const int chipIcon = fonts_.chipIcon.pixelSize();
    for (const TileChip& chip : tile.chips) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(chipFill);
        painter->drawRoundedRect(chip.rect, tile::kChipRadius, tile::kChipRadius);
        painter->setPen(theme.text);
        QRect text = chip.rect.adjusted(tile::kChipPaddingX, 0, -tile::kChipPaddingX, 0);
        if (chip.isFolder) {
            painter->setFont(fonts_.chipIcon);
            painter->drawText(QRect(text.left(), text.top(), chipIcon, text.height()), Qt::AlignCenter,
                              icons::folder);
            text.setLeft(text.left() + chipIcon + tile::kIconGap);
        }
        // Set for every chip, since a folder chip has just switched to the icon font.
        painter->setFont(fonts_.preview);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, chip.text);
    }
    // Undoes the translation too, as the view goes on to paint other tiles with this painter.
    painter->restore();
}

} // namespace notara
