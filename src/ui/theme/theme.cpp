/*
 * Turns a seed colour and the user's font settings into everything the window is drawn with: a
 * Theme value, the fonts of the workspace and one style sheet text. A theme is built first, its
 * scheme generated from the seed and its page and text colours added. The style sheet is then put
 * together from groups of rules that read their colours from that theme and append to one
 * collector. The order of the groups is part of the result, because rules of equal weight are
 * decided by position. Apart from registering the bundled fonts once a family is chosen, the
 * functions here keep no state between calls.
 */
#include "ui/theme/theme.h"

#include "ui/theme/bundled_fonts.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_constants.h"

#include <cmath>
#include <optional>
#include <utility>

namespace notara {

// The colour comes in by value, so the caller's copy keeps its alpha. Multiplying lets a colour
// that is already translucent fade further: alpha 0.5 at opacity 0.7 ends at 0.35.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QColor blend(const QColor& background, const QColor& color, double opacity) {
    // The colour's own alpha counts as well as the opacity, so a half transparent colour at 0.08
    // is mixed in at 0.04. The background's alpha is not read.
    const double a = color.alphaF() * opacity;
    // Linear mix per channel: a = 0 gives the background and a = 1 the colour. With 0.2 under, 0.8
    // over and a = 0.5 the result is 0.5.
    const auto mix = [a](double under, double over) { return under + (over - under) * a; };
    return QColor::fromRgbF(float(mix(background.redF(), color.redF())),
                            float(mix(background.greenF(), color.greenF())),
                            float(mix(background.blueF(), color.blueF())));
}

SearchMarkColors SearchMarkColors::of(const Theme& theme) {
    const QColor tertiary = theme.color(&ColorScheme::tertiary);
    // The values fill the struct by position (fill, text, edge, currentFill, currentText), so a
    // reordering of its fields has to be repeated here. Ordinary marks take the tertiary container
    // pair and the current match the tertiary pair itself; each fill comes with the scheme's
    // matching text colour.
    return {theme.color(&ColorScheme::tertiaryContainer), theme.color(&ColorScheme::onTertiaryContainer),
            withOpacity(tertiary, 0.7), tertiary, theme.color(&ColorScheme::onTertiary)};
}

// Page and text colours are fixed constants here, so a new seed changes the scheme but leaves
// these two as they are.
Theme Theme::light() {
    Theme theme;
    theme.isDark = false;
    theme.scheme = tonalSpotScheme(kLightThemeSeed, false);
    theme.pageBackground = argbColor(kLightPageBackground);
    theme.text = argbColor(kLightThemeTextColor);
    theme.dimText = withOpacity(QColor(Qt::black), 0.56);
    return theme;
}

Theme Theme::dark() {
    Theme theme;
    theme.isDark = true;
    // The scheme has to be filled before the text colour below, which is read from it; the other
    // way round the text would come from a default scheme whose roles are all 0, which is fully
    // transparent.
    theme.scheme = tonalSpotScheme(kDarkThemeSeed, true);
    theme.pageBackground = argbColor(kDarkPageBackground);
    // The dark theme keeps the scheme's own text colour.
    theme.text = argbColor(theme.scheme.onSurface);
    theme.dimText = withOpacity(QColor(Qt::white), 0.72);
    return theme;
}

namespace {

// The family the settings chose, with the fonts compiled into the program registered first: they
// are read only once a family is chosen, since the start of the program never needs them otherwise.
std::optional<QString> chosenFamily(const AppSettings& settings) {
    // An unset family and an empty one both mean that no family was chosen, so callers need to
    // test only for nullopt.
    if (!settings.fontFamily || settings.fontFamily->isEmpty()) {
        return std::nullopt;
    }
    // Registered before the name is handed out, so that a font made from it can find a bundled
    // family. This runs on every call with a chosen family, which relies on repeated loading being
    // harmless.
    loadBundledFonts();
    return settings.fontFamily;
}

} // namespace

// Takes the size as final: the font size setting is not applied here, only the family is read from
// the settings. Without a chosen family the font keeps the application's default one.
QFont sizedFont(const AppSettings& settings, double pixelSize, QFont::Weight weight) {
    QFont font;
    if (const std::optional<QString> family = chosenFamily(settings)) {
        font.setFamilies({*family});
    }
    // Qt takes whole pixel sizes only; a point size in pixels per point keeps the fraction.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    // Rounding above goes to the nearest whole pixel, halves upwards (14.5 becomes 15), and stops
    // at 1 because Qt refuses pixel sizes of zero or less.
    font.setWeight(weight);
    return font;
}

QFont workspaceFont(const AppSettings& settings, double baseSize) {
    // The scale is applied before sizedFont rounds, so the fraction is lost only once: base 14 at
    // a scale of 1.2 is 16.8 and becomes 17 pixels.
    return sizedFont(settings, baseSize * appFontScale(settings));
}

// Red, green and blue are written as 0 to 255 and alpha as a fraction with three decimals, so
// black at 0.56 reads rgba(0,0,0,0.560). QString::number always writes a point, whatever the
// locale, which the comma-separated list needs.
QString cssColor(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

namespace {

// One rule a line, in the order given: later rules win over earlier ones of the same weight.
class StyleRules {
public:
    void operator()(const QString& rule) { sheet_ += rule + u'\n'; }
    // Moves the text out, so it is meant to be the last call on a collector.
    QString take() { return std::move(sheet_); }

private:
    QString sheet_;
};

// The whole window: text colour and size, page and sidebar backgrounds, labels and tooltips.
void addBaseRules(StyleRules& add, const Theme& theme, const AppSettings& settings) {
    const ColorScheme& s = theme.scheme;
    // The same base of 14 and the same rounding as workspaceFont has by default, so styled widgets
    // and text painted with that font agree in size.
    const int px = std::max(1, int(std::lround(14 * appFontScale(settings))));
    QString family;
    if (const std::optional<QString> chosen = chosenFamily(settings)) {
        family = QStringLiteral("font-family: \"%1\";").arg(*chosen);
    }
    // The type selector also matches every subclass of QWidget and has the lowest weight, so the
    // more specific rules below can override it. With no chosen family the third placeholder
    // becomes empty and the default family stays.
    add(QStringLiteral("QWidget { color: %1; font-size: %2px; %3 }")
            .arg(cssColor(theme.text))
            .arg(px)
            .arg(family));
    add(QStringLiteral("QWidget#page, QDialog, QMainWindow { background: %1; }")
            .arg(cssColor(theme.pageBackground)));
    add(QStringLiteral("QWidget#sidebar { background: %1; }").arg(cssColor(s.surfaceContainerLow)));
    add(QStringLiteral("QFrame#divider { background: %1; border: none; }").arg(cssColor(s.outlineVariant)));
    add(QStringLiteral("QLabel { background: transparent; }"));
    // Rules on a property are matched when the widget is polished; a role or variant changed later
    // shows only after the widget is polished again.
    add(QStringLiteral("QLabel[role=\"dim\"] { color: %1; }").arg(cssColor(theme.dimText)));
    // The key combinations of the help dialog: bold on a faint box.
    add(QStringLiteral("QLabel[role=\"keys\"] { background: %1; border-radius: 8px; padding: 5px 6px; "
                       "font-weight: 800; }")
            .arg(cssColor(s.surfaceContainerHighest)));
    add(QStringLiteral("QToolTip { color: %1; background: %2; border: none; padding: 4px 8px; "
                       "border-radius: 4px; }")
            .arg(cssColor(s.inverseOnSurface), cssColor(s.inverseSurface)));
}

// Filled fields: rounded, no border line, the surface container as their fill.
void addFieldRules(StyleRules& add, const ColorScheme& s) {
    const QString field =
        QStringLiteral("background: %1; border: none; border-radius: 12px; padding: 8px 12px; "
                       "selection-background-color: %2; selection-color: %3;");
    add(QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit { %1 }")
            .arg(field.arg(cssColor(s.surfaceContainerHighest), cssColor(s.primaryContainer),
                           cssColor(s.onPrimaryContainer))));
    add(QStringLiteral("QLineEdit:focus { background: %1; }").arg(cssColor(s.surfaceContainerHigh)));
    // Has the same weight as the :focus rule above, one property against one state, and so must
    // stay after it: a plain field then remains transparent while it has the focus.
    add(QStringLiteral(
        "QLineEdit[variant=\"plain\"], QTextEdit[variant=\"plain\"] { background: transparent; "
        "padding: 0px; border-radius: 0px; }"));
}

// Buttons: filled (the accent), tonal (the secondary container) and text.
void addButtonRules(StyleRules& add, const ColorScheme& s) {
    // The minimum height excludes the padding: 22 + 2 × 9 = 40 pixels, so a radius of 20 gives
    // fully round ends. Changing one of these numbers means changing the others.
    add(QStringLiteral("QPushButton { border: none; border-radius: 20px; padding: 9px 20px; "
                       "font-weight: 600; background: %1; color: %2; min-height: 22px; }")
            .arg(cssColor(s.secondaryContainer), cssColor(s.onSecondaryContainer)));
    add(QStringLiteral("QPushButton:hover { background: %1; }")
            .arg(cssColor(blend(argbColor(s.secondaryContainer), argbColor(s.onSecondaryContainer), 0.08))));
    // A pressed button is usually hovered too. Both rules weigh the same, so this one comes second
    // to win.
    add(QStringLiteral("QPushButton:pressed { background: %1; }")
            .arg(cssColor(blend(argbColor(s.secondaryContainer), argbColor(s.onSecondaryContainer), 0.12))));
    add(QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: %2; }")
            .arg(cssColor(s.primary), cssColor(s.onPrimary)));
    add(QStringLiteral("QPushButton[variant=\"filled\"]:hover { background: %1; }")
            .arg(cssColor(blend(argbColor(s.primary), argbColor(s.onPrimary), 0.08))));
    add(QStringLiteral(
            "QPushButton[variant=\"text\"] { background: transparent; color: %1; padding: 9px 12px; }")
            .arg(cssColor(s.primary)));
    add(QStringLiteral("QPushButton[variant=\"text\"]:hover { background: %1; }")
            .arg(cssColor(withOpacity(argbColor(s.primary), 0.08))));
    // Placed after the filled and text variants, whose rules weigh the same, so that a disabled
    // button of either kind loses its accent colours.
    add(QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
            .arg(cssColor(withOpacity(argbColor(s.onSurface), 0.12)),
                 cssColor(withOpacity(argbColor(s.onSurface), 0.38))));
    // One pixel less padding above and below makes room for the border: 22 + 2 × 8 + 2 × 1 is
    // again 40 pixels.
    add(QStringLiteral("QPushButton[variant=\"outlined\"] { background: transparent; color: %1; "
                       "border: 1px solid %2; padding: 8px 18px; }")
            .arg(cssColor(s.primary), cssColor(s.outline)));
    add(QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background: %1; }")
            .arg(cssColor(withOpacity(argbColor(s.primary), 0.08))));
    // Changes only the shape and keeps the tonal colours. The height is 20 + 2 × 6 = 32 pixels,
    // hence the radius of 16.
    add(QStringLiteral("QPushButton[variant=\"compact\"] { border-radius: 16px; padding: 6px 14px; "
                       "min-height: 20px; }"));
}

// Circular icon buttons.
void addIconButtonRules(StyleRules& add, const ColorScheme& s) {
    // Minimum and maximum are equal, which fixes the size at 40 pixels; the radius of half that
    // makes the circle.
    add(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: %1; min-width: 40px; "
                       "min-height: 40px; max-width: 40px; max-height: 40px; }")
            .arg(cssColor(s.secondaryContainer)));
    add(QStringLiteral("QToolButton:hover { background: %1; }")
            .arg(cssColor(blend(argbColor(s.secondaryContainer), argbColor(s.onSecondaryContainer), 0.08))));
    add(QStringLiteral("QToolButton[variant=\"filled\"] { background: %1; }").arg(cssColor(s.primary)));
    add(QStringLiteral("QToolButton[variant=\"filled\"]:hover { background: %1; }")
            .arg(cssColor(blend(argbColor(s.primary), argbColor(s.onPrimary), 0.08))));
    // A field's own icon (QLineEdit::addAction) is a tool button too: it keeps the size the field
    // gives it.
    add(QStringLiteral("QLineEdit QToolButton { min-width: 0px; min-height: 0px; max-width: 16777215px; "
                       "max-height: 16777215px; }"));
    add(QStringLiteral("QToolButton[variant=\"plain\"] { background: transparent; }"));
    add(QStringLiteral("QToolButton[variant=\"plain\"]:hover { background: %1; }")
            .arg(cssColor(withOpacity(argbColor(s.onSurface), 0.08))));
}

// The keyboard's place: a ring in the accent colour (the text colour on filled buttons), drawn as a
// border that takes the place of as much padding, so nothing moves when the focus arrives.
void addFocusRules(StyleRules& add, const Theme& theme) {
    const ColorScheme& s = theme.scheme;
    const QString ring = cssColor(s.primary);
    add(QStringLiteral("QPushButton:focus, QToolButton:focus { border: 2px solid %1; outline: none; }")
            .arg(ring));
    // The 2 pixel ring is taken off the padding on each side: 9 and 20 become 7 and 18. The rules
    // below do the same for each variant; outlined loses only one pixel, as its border grows from
    // 1 to 2. Whoever changes a padding in addButtonRules must change it here too.
    add(QStringLiteral("QPushButton:focus { padding: 7px 18px; }"));
    add(QStringLiteral("QPushButton[variant=\"text\"]:focus { padding: 7px 10px; }"));
    add(QStringLiteral("QPushButton[variant=\"outlined\"]:focus { padding: 7px 17px; }"));
    add(QStringLiteral("QPushButton[variant=\"compact\"]:focus { padding: 4px 12px; }"));
    // A filled button already has the accent as its fill, so a ring in that colour would not show.
    // Property and state together outweigh the plain :focus rule.
    add(QStringLiteral("QPushButton[variant=\"filled\"]:focus, QToolButton[variant=\"filled\"]:focus "
                       "{ border-color: %1; }")
            .arg(cssColor(theme.text)));
    // The QComboBox rule is added later but weighs less than one with a state, so this border and
    // padding still win. The padding is 6 and 12 less the 2 pixels of the ring.
    add(QStringLiteral("QComboBox:focus { border: 2px solid %1; padding: 4px 10px; }").arg(ring));
}

// Drop-down fields of the filter menus: filled and rounded like the text fields.
void addMenuRules(StyleRules& add, const ColorScheme& s) {
    add(QStringLiteral("QComboBox { background: %1; border: none; border-radius: 12px; padding: 6px 12px; }")
            .arg(cssColor(s.surfaceContainerHighest)));
    add(QStringLiteral("QComboBox::drop-down { border: none; width: 24px; }"));
    // The list that a combo box opens is an item view inside it, so it shares the look of the
    // menus.
    add(QStringLiteral("QComboBox QAbstractItemView, QMenu { background: %1; color: %2; border: none; "
                       "border-radius: 8px; padding: 6px; selection-background-color: %3; "
                       "selection-color: %4; outline: none; }")
            .arg(cssColor(s.surfaceContainer), cssColor(s.onSurface), cssColor(s.secondaryContainer),
                 cssColor(s.onSecondaryContainer)));
}

// Check boxes, label roles of forms and sliders.
void addControlRules(StyleRules& add, const ColorScheme& s) {
    add(QStringLiteral("QCheckBox { background: transparent; spacing: 6px; }"));
    // The checklist's boxes draw themselves from these: outline, fill and ring, tick.
    add(QStringLiteral(
            "notara--ChecklistCheckBox { color: %1; selection-background-color: %2; selection-color: %3; }")
            .arg(cssColor(s.onSurfaceVariant), cssColor(s.primary), cssColor(s.onPrimary)));
    add(QStringLiteral("QLabel[role=\"heading\"] { color: %1; font-weight: 500; }")
            .arg(cssColor(s.onSurfaceVariant)));
    add(QStringLiteral("QLabel[role=\"strong\"] { font-weight: 700; }"));

    // Sliders: a thin track, the part before the handle in the accent colour, a round handle.
    add(QStringLiteral("QSlider { background: transparent; min-height: 28px; }"));
    add(QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }")
            .arg(cssColor(s.secondaryContainer)));
    add(QStringLiteral("QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }")
            .arg(cssColor(s.primary)));
    // The negative margin lets the handle stand out of the 4 pixel groove by 8 above and below: 4
    // + 2 × 8 = 20, its height. The slider's minimum height of 28 leaves room for it.
    add(QStringLiteral("QSlider::handle:horizontal { width: 20px; height: 20px; margin: -8px 0px; "
                       "border-radius: 10px; background: %1; }")
            .arg(cssColor(s.primary)));
}

// Lists and scroll areas show the page through them; scroll bars are thin.
void addScrollingRules(StyleRules& add, const ColorScheme& s) {
    add(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    add(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // The first QWidget is the scroll area's viewport and the second the content placed in it,
    // which would otherwise paint its own background over the page.
    add(QStringLiteral("QScrollArea > QWidget > QWidget { background: transparent; }"));

    // Thin overlay-like scroll bars.
    add(QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"));
    add(QStringLiteral(
            "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }")
            .arg(cssColor(withOpacity(argbColor(s.onSurfaceVariant), 0.35))));
    // Zero size removes the arrow buttons at the ends of the bar.
    add(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { height: 0px; width: 0px; }"));
    add(QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
    // Hides horizontal scroll bars by leaving them no height.
    add(QStringLiteral("QScrollBar:horizontal { height: 0px; }"));
}

// Cards (trash entries, dialogs' panels) and the message bar.
void addSurfaceRules(StyleRules& add, const ColorScheme& s, const AppSettings& settings) {
    add(QStringLiteral("QFrame[variant=\"card\"] { background: %1; border-radius: 16px; }")
            .arg(cssColor(s.surfaceContainerLow)));
    add(QStringLiteral(
            "QLabel#messageBar { background: %1; color: %2; border-radius: 8px; padding: 14px 16px; }")
            .arg(cssColor(s.inverseSurface), cssColor(s.inverseOnSurface)));
    add(QStringLiteral(
            "QFrame#reloadBar, QFrame#syncOfferBar { background: %1; border-bottom: 1px solid %2; }")
            .arg(cssColor(s.tertiaryContainer), cssColor(s.outlineVariant)));
    add(QStringLiteral("QLabel#reloadBarText, QLabel#syncOfferBarText { color: %1; }")
            .arg(cssColor(s.onTertiaryContainer)));
    // The style sheet sets sizes in pixels, so the title has to apply the font size setting
    // itself: 22 at the neutral size, 33 at a scale of 1.5.
    add(QStringLiteral("QDialog QLabel#dialogTitle { font-size: %1px; font-weight: 600; }")
            .arg(int(std::lround(22 * appFontScale(settings)))));
}

} // namespace

// The result depends only on the theme and the settings, so equal input gives equal text, and
// setStyleSheetIfChanged can skip a sheet that is already set. The focus rules must follow both
// button groups: a :focus rule weighs as much as a variant rule, and placed earlier it would lose
// its padding to the variants.
QString styleSheet(const Theme& theme, const AppSettings& settings) {
    const ColorScheme& s = theme.scheme;
    StyleRules add;
    addBaseRules(add, theme, settings);
    addFieldRules(add, s);
    addButtonRules(add, s);
    addIconButtonRules(add, s);
    addFocusRules(add, theme);
    addMenuRules(add, s);
    addControlRules(add, s);
    addScrollingRules(add, s);
    addSurfaceRules(add, s, settings);
    return add.take();
}

} // namespace notara
