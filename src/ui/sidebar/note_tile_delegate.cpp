#include "ui/sidebar/note_tile_delegate.h"

#include "ui/sidebar/note_list_model.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace notara {

namespace {

constexpr int kRowMarginX = 12;
constexpr int kRowMarginY = 4;
constexpr int kCardPadding = 14;
constexpr int kCardRadius = 16;
constexpr int kSectionGap = 6;
constexpr int kTitleIconSize = 16;
constexpr int kIconGap = 4;
constexpr int kChipPaddingX = 8;
constexpr int kChipPaddingY = 3;
constexpr int kChipSpacing = 6;
constexpr int kChipRadius = 8;
constexpr int kPreviewLines = 2;

// Enough of a long body to fill two lines at any width: more characters than the narrowest glyph
// could fit, so the rest of the body is never shaped.
QStringView previewSource(const QString& body, const QFontMetrics& metrics, int width) {
    const QStringView trimmed = QStringView(body).trimmed();
    const int narrowest =
        std::max(1, std::min(metrics.horizontalAdvance(u' '), metrics.horizontalAdvance(u'i')));
    const qsizetype enough = qsizetype(kPreviewLines) * (width / narrowest + 2) + 16;
    return trimmed.size() > enough ? trimmed.left(enough) : trimmed;
}

std::vector<TileTextLine> previewLines(QStringView source, const QFont& font, int left, int top, int width) {
    QString text = source.toString();
    // Line breaks of the body break the preview's lines too.
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', u' ');
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<TileTextLine> lines;
    layout.beginLayout();
    for (int count = 0; count < kPreviewLines; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        const int start = line.textStart();
        QString shown = text.mid(start, line.textLength());
        const bool last = count == kPreviewLines - 1;
        if (last && start + line.textLength() < text.size()) {
            QString rest = text.mid(start);
            rest.replace(QChar::LineSeparator, u' ');
            shown = metrics.elidedText(rest, Qt::ElideRight, width);
        }
        shown.remove(QChar::LineSeparator);
        lines.push_back({shown, QRect(left, top + count * metrics.height(), width, metrics.height())});
    }
    layout.endLayout();
    return lines;
}

} // namespace

TileFonts TileFonts::forSettings(const AppSettings& settings) {
    TileFonts fonts;
    fonts.title = sizedFont(settings, scaledFont(settings, 17), QFont::ExtraBold);
    fonts.preview = sizedFont(settings, appFontSize(settings));
    // The marks grow with the title beside them, never below their own size.
    fonts.titleIconSize = std::max(kTitleIconSize, int(std::lround(kTitleIconSize * appFontScale(settings))));
    fonts.titleIcon = iconFont(fonts.titleIconSize);
    fonts.chipIcon = iconFont(std::max(1, fonts.preview.pixelSize()));
    return fonts;
}

TileLayout layoutNoteTile(const Note& note, const TileFonts& fonts, const QString& noContent, int width) {
    TileLayout tile;
    const int cardWidth = std::max(1, width - 2 * kRowMarginX);
    const int left = kRowMarginX + kCardPadding;
    const int inner = std::max(1, cardWidth - 2 * kCardPadding);
    int y = kRowMarginY + kCardPadding;

    // Title, then its icons right after the text.
    const QFontMetrics titleMetrics(fonts.title);
    const int iconsWidth = (note.isPinned ? kIconGap + fonts.titleIconSize : 0) +
                           (note.isFavorite ? kIconGap + fonts.titleIconSize : 0);
    const int titleLine = std::max(titleMetrics.height(), fonts.titleIconSize);
    tile.title = titleMetrics.elidedText(note.title, Qt::ElideRight, std::max(0, inner - iconsWidth));
    const int titleWidth = titleMetrics.horizontalAdvance(tile.title);
    tile.titleRect = QRect(left, y, titleWidth, titleLine);
    int iconX = left + titleWidth;
    const int iconY = y + (titleLine - fonts.titleIconSize) / 2;
    if (note.isPinned) {
        tile.pinRect = QRect(iconX + kIconGap, iconY, fonts.titleIconSize, fonts.titleIconSize);
        iconX = tile.pinRect.right() + 1;
    }
    if (note.isFavorite) {
        tile.starRect = QRect(iconX + kIconGap, iconY, fonts.titleIconSize, fonts.titleIconSize);
    }
    y += titleLine + kSectionGap;

    // Preview.
    const QFontMetrics previewMetrics(fonts.preview);
    const QStringView source = previewSource(note.body, previewMetrics, inner);
    tile.previewIsPlaceholder = source.isEmpty();
    tile.preview = previewLines(tile.previewIsPlaceholder ? QStringView(noContent) : source, fonts.preview,
                                left, y, inner);
    y += int(std::max<std::size_t>(1, tile.preview.size())) * previewMetrics.height() + kSectionGap;

    // Chips, flowing left to right and wrapping.
    const QFontMetrics chipIconMetrics(fonts.chipIcon);
    const int chipIcon = fonts.chipIcon.pixelSize();
    const int chipHeight = std::max(previewMetrics.height(), chipIcon) + 2 * kChipPaddingY;
    const auto addChip = [&](const QString& text, bool isFolder, int& x, int& rowTop) {
        const int fixed = 2 * kChipPaddingX + (isFolder ? chipIcon + kIconGap : 0);
        const QString shown = previewMetrics.elidedText(text, Qt::ElideRight, std::max(0, inner - fixed));
        const int chipWidth = fixed + previewMetrics.horizontalAdvance(shown);
        if (x > left && x + chipWidth > left + inner) {
            x = left;
            rowTop += chipHeight + kChipSpacing;
        }
        tile.chips.push_back({shown, isFolder, QRect(x, rowTop, chipWidth, chipHeight)});
        x += chipWidth + kChipSpacing;
    };
    int x = left;
    int rowTop = y;
    addChip(note.folder, true, x, rowTop);
    for (int i = 0; i < std::min<int>(kTileTagChips, int(note.tags.size())); ++i) {
        addChip(note.tags[i], false, x, rowTop);
    }
    y = rowTop + chipHeight + kCardPadding;

    tile.card = QRect(kRowMarginX, kRowMarginY, cardWidth, y - kRowMarginY);
    tile.height = y + kRowMarginY;
    return tile;
}

namespace {

// Characters whose width on a line is the sum of their own widths, give or take kerning and
// ligatures: letters, digits and punctuation of the scripts that need no shaping, Hangul, kana and
// Han. Marks, controls, tabs, soft hyphens, format and direction characters and surrogates are not:
// a body holding any of them is laid out.
bool hasOwnWidth(char16_t c) {
    const auto within = [c](char16_t first, char16_t last) { return c >= first && c <= last; };
    return within(0x20, 0x7E) || (within(0xA0, 0x24F) && c != 0xAD) || within(0x370, 0x4FF) ||
           within(0x2010, 0x2027) || within(0x2030, 0x205E) || within(0x3000, 0x3029) ||
           within(0x3030, 0x3096) || within(0x309B, 0x30FF) || within(0x3131, 0x318E) ||
           within(0x4E00, 0x9FFF) || within(0xAC00, 0xD7A3) || within(0xFF01, 0xFF60);
}

// How far a summed width may stray from the shaped one before the sum is not trusted: kerning and
// ligatures change a line by a few per cent at most.
constexpr qreal kSurelyLonger = 1.25;
constexpr qreal kSurelyShorter = 0.8;

} // namespace

TileHeights::TileHeights(const TileFonts& fonts, const QString& noContent, int width)
    : previewFont_(fonts.preview), previewMetricsF_(fonts.preview), previewMetrics_(fonts.preview),
      width_(width) {
    // The same arithmetic as layoutNoteTile, with everything that does not depend on the note
    // summed once.
    const int cardWidth = std::max(1, width - 2 * kRowMarginX);
    inner_ = std::max(1, cardWidth - 2 * kCardPadding);
    const int titleLine = std::max(QFontMetrics(fonts.title).height(), fonts.titleIconSize);
    chipIcon_ = fonts.chipIcon.pixelSize();
    const int chipHeight = std::max(previewMetrics_.height(), chipIcon_) + 2 * kChipPaddingY;
    chipRowHeight_ = chipHeight + kChipSpacing;
    fixedHeight_ = kRowMarginY + kCardPadding + titleLine + kSectionGap + kSectionGap + chipHeight +
                   kCardPadding + kRowMarginY;
    placeholderLines_ = int(previewLines(noContent, previewFont_, 0, 0, inner_).size());
    advances_.assign(0x10000, -1.0F);
}

qreal TileHeights::advance(char16_t c) {
    float& known = advances_[c];
    if (known < 0) {
        known = float(previewMetricsF_.horizontalAdvance(QChar(c)));
    }
    return known;
}

int TileHeights::previewLineCount(QStringView source) {
    if (source.isEmpty()) {
        return placeholderLines_;
    }
    qreal sum = 0;
    bool summable = true;
    const qsizetype last = source.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t c = source[i].unicode();
        if (c == u'\n' && i < last) {
            // Text after a line break starts a second line whatever the first one holds.
            return kPreviewLines;
        }
        if (c == u'\r') {
            sum += advance(u' ');
        } else if (hasOwnWidth(c)) {
            sum += advance(c);
        } else {
            summable = false;
            continue;
        }
        if (summable && sum > inner_ * kSurelyLonger) {
            return kPreviewLines;
        }
    }
    if (summable && sum < inner_ * kSurelyShorter && !source.back().isSpace()) {
        return 1;
    }
    return int(previewLines(source, previewFont_, 0, 0, inner_).size());
}

int TileHeights::chipWidth(const QString& text, bool isFolder) {
    QHash<QString, int>& known = isFolder ? folderChips_ : tagChips_;
    const auto found = known.constFind(text);
    if (found != known.cend()) {
        return *found;
    }
    const int fixed = 2 * kChipPaddingX + (isFolder ? chipIcon_ + kIconGap : 0);
    const QString shown = previewMetrics_.elidedText(text, Qt::ElideRight, std::max(0, inner_ - fixed));
    const int width = fixed + previewMetrics_.horizontalAdvance(shown);
    known.insert(text, width);
    return width;
}

int TileHeights::height(const Note& note) {
    const int lines = previewLineCount(previewSource(note.body, previewMetrics_, inner_));
    // Chips flow as in layoutNoteTile, counted from the row's left edge.
    int x = 0;
    int extraRows = 0;
    const auto place = [&](int chip) {
        if (x > 0 && x + chip > inner_) {
            x = 0;
            ++extraRows;
        }
        x += chip + kChipSpacing;
    };
    place(chipWidth(note.folder, true));
    for (int i = 0; i < std::min<int>(kTileTagChips, int(note.tags.size())); ++i) {
        place(chipWidth(note.tags[i], false));
    }
    return fixedHeight_ + std::max(1, lines) * previewMetrics_.height() + extraRows * chipRowHeight_;
}

QColor tileBackground(const Note& note, bool selected, const Theme& theme) {
    if (selected) {
        return theme.color(&ColorScheme::surface);
    }
    return withOpacity(argbColor(theme.isDark ? note.darkColorValue : note.colorValue),
                       theme.isDark ? kTileOpacityDark : kTileOpacityLight);
}

NoteTileDelegate::NoteTileDelegate(const NotesHomePageState& state, const ThemeController& theme,
                                   QObject* parent)
    : QStyledItemDelegate(parent), state_(state), theme_(theme) {
    settingsChanged();
}

int NoteTileDelegate::tileWidth(const QWidget* view) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(view);
    if (!area) {
        return view ? view->width() : 0;
    }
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
        QMetaObject::invokeMethod(
            const_cast<NoteTileDelegate*>(this), [this] { roomValid_ = false; }, Qt::QueuedConnection);
    }
    return std::max(1, area->contentsRect().width() - room_);
}

void NoteTileDelegate::settingsChanged() {
    fonts_ = TileFonts::forSettings(state_.settings);
    noContent_ = state_.strings().noContent();
    heights_.clear();
    tileHeights_.reset();
}

int NoteTileDelegate::measure(std::size_t position, int width) const {
    if (width != measuredWidth_) {
        heights_.clear();
        measuredWidth_ = width;
    }
    const Note& note = state_.notes()[position];
    if (position >= heights_.size()) {
        heights_.resize(std::max(position + 1, state_.notes().size()));
    }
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
    const auto position = std::size_t(index.data(NoteListModel::NotePositionRole).toULongLong());
    return QSize(width, measure(position, width));
}

void NoteTileDelegate::noteChanged(std::size_t position, const QModelIndex& index) {
    if (position >= heights_.size() || heights_[position].height < 0) {
        return;
    }
    const int before = heights_[position].height;
    heights_[position].height = -1;
    if (index.isValid() && measure(position, measuredWidth_) != before) {
        emit sizeHintChanged(index);
    }
}

void NoteTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const auto* model = qobject_cast<const NoteListModel*>(index.model());
    if (!model) {
        return;
    }
    const Note& note = model->noteAt(index.row());
    const Theme& theme = theme_.theme();
    const TileLayout tile = layoutNoteTile(note, fonts_, noContent_, cachedTileWidth(option.widget));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(option.rect.topLeft());
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileBackground(note, model->isSelected(index.row()), theme));
    painter->drawRoundedRect(tile.card, kCardRadius, kCardRadius);

    painter->setPen(theme.text);
    painter->setFont(fonts_.title);
    painter->drawText(tile.titleRect, Qt::AlignLeft | Qt::AlignVCenter, tile.title);
    painter->setFont(fonts_.titleIcon);
    if (!tile.pinRect.isEmpty()) {
        painter->drawText(tile.pinRect, Qt::AlignCenter, icons::pin);
    }
    if (!tile.starRect.isEmpty()) {
        painter->drawText(tile.starRect, Qt::AlignCenter, icons::star);
    }

    painter->setFont(fonts_.preview);
    painter->setPen(tile.previewIsPlaceholder ? withOpacity(theme.text, 0.6) : theme.text);
    for (const TileTextLine& line : tile.preview) {
        painter->drawText(line.rect, Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }

    // Chips stand out both on the note colours and on the selected tile's surface.
    const QColor chipFill = withOpacity(theme.color(&ColorScheme::surfaceContainerHighest), 0.7);
    const int chipIcon = fonts_.chipIcon.pixelSize();
    for (const TileChip& chip : tile.chips) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(chipFill);
        painter->drawRoundedRect(chip.rect, kChipRadius, kChipRadius);
        painter->setPen(theme.text);
        QRect text = chip.rect.adjusted(kChipPaddingX, 0, -kChipPaddingX, 0);
        if (chip.isFolder) {
            painter->setFont(fonts_.chipIcon);
            painter->drawText(QRect(text.left(), text.top(), chipIcon, text.height()), Qt::AlignCenter,
                              icons::folder);
            text.setLeft(text.left() + chipIcon + kIconGap);
        }
        painter->setFont(fonts_.preview);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, chip.text);
    }
    painter->restore();
}

} // namespace notara
