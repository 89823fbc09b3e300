#include "ui/sidebar/note_tile_layout.h"

#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icons.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace notara {

using namespace tile;

namespace {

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
        int length = int(shown.size());
        const bool last = count == kPreviewLines - 1;
        if (last && start + line.textLength() < text.size()) {
            QString rest = text.mid(start);
            rest.replace(QChar::LineSeparator, u' ');
            shown = metrics.elidedText(rest, Qt::ElideRight, width);
            // What comes before the ellipsis is the start of the rest, unit for unit.
            length = int(shown.size()) - (shown != rest && shown.endsWith(QChar(0x2026)) ? 1 : 0);
        }
        // A line break ends its line, so dropping it moves no character of the line.
        shown.remove(QChar::LineSeparator);
        length = std::min(length, int(shown.size()));
        lines.push_back(
            {shown, QRect(left, top + count * metrics.height(), width, metrics.height()), start, length});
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
    tile.previewSource = source.toString();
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

} // namespace notara
