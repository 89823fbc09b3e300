#pragma once

#include "model/app_settings.h"
#include "ui/theme/material_scheme.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

namespace notara {

inline QColor argbColor(std::uint32_t argb) {
    return QColor::fromRgba(QRgb(argb));
}
inline QColor argbColor(std::int64_t argb) {
    return QColor::fromRgba(QRgb(std::uint32_t(argb)));
}
// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
// `color` laid over `background` at `opacity`, as an opaque colour.
QColor blend(const QColor& background, const QColor& color, double opacity);

// A colour as a style sheet value, alpha included.
QString cssColor(const QColor& color);
inline QString cssColor(std::uint32_t argb) {
    return cssColor(argbColor(argb));
}

// One of the two themes: the colour scheme generated from its seed, the page background and the text
// colours every view draws with. Widgets get their look from the style sheet built from this in one
// place (styleSheet below); painted views (note tiles, swatches) read the colours directly.
struct Theme {
    bool isDark = false;
    ColorScheme scheme;
    QColor pageBackground;
    // Body and display text.
    QColor text;
    // Secondary text: hints, the storage line, help texts.
    QColor dimText;

    QColor color(std::uint32_t ColorScheme::*role) const { return argbColor(scheme.*role); }

    static Theme light();
    static Theme dark();
    static Theme forBrightness(bool dark) { return dark ? Theme::dark() : light(); }
};

// How a search match is marked: an opaque fill with its own text colour, so that the marked text
// reads the same over every note colour; the match the keyboard moved to stands out from the rest.
// The fill of the ordinary marks contrasts with the theme's text colour too, for views that draw
// their text themselves over it. Where a mark is a shape of its own it has an edge as well, which
// keeps it apart from a note colour of the fill's own hue.
struct SearchMarkColors {
    QColor fill;
    QColor text;
    QColor edge;
    QColor currentFill;
    QColor currentText;
    // The corners of a mark drawn as a shape of its own.
    static constexpr int kRadius = 3;

    static SearchMarkColors of(const Theme& theme);
};

// The font of the workspace for the settings: the user's family (when chosen) at the base size scaled
// by the font-size setting. Sizes are in pixels, so a size the Part gives in logical pixels is exact.
QFont workspaceFont(const AppSettings& settings, double baseSize = 14.0);
// A font of the given pixel size (a real number, kept to a tenth) and weight in the workspace family.
QFont sizedFont(const AppSettings& settings, double pixelSize, QFont::Weight weight = QFont::Normal);

// The style sheet of the whole window for a theme and the settings' font: filled rounded fields
// without border lines, filled, tonal and text buttons, circular icon buttons, chips, cards, menus and
// scroll bars. Widgets choose a look with the dynamic property "variant".
QString styleSheet(const Theme& theme, const AppSettings& settings);

} // namespace notara
