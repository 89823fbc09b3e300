#pragma once

#include "model/app_settings.h"
#include "workspace/font_options.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace notara {

// The colours the settings offer for each palette, in the order the grids show them. The first eight
// of each are the default palettes.
const std::vector<std::int64_t>& offeredLightColors();
const std::vector<std::int64_t>& offeredDarkColors();

// The settings dialog's working copy: what the user has chosen so far in one opening of the dialog.
// Nothing here touches the workspace; Save hands result() back to it.
struct SettingsDraft {
    std::optional<QString> fontFamily;
    double fontSize = kDefaultFontSize;
    // None means the system language.
    std::optional<QString> languageCode;
    std::vector<std::int64_t> lightPalette;
    std::vector<std::int64_t> darkPalette;
    // The workspace's interface language when the dialog opened; it stands in for "system language".
    QString workspaceLanguageCode;

    // A working copy of `settings`, with the font size brought into the slider's range and a font
    // that is not offered shown as the system default.
    SettingsDraft(const AppSettings& settings, QString workspaceLanguageCode);

    // "ko" or "en": the chosen language, or the workspace's while the system language is chosen.
    QString selectedLanguageCode() const;
    std::vector<AppFontOption> fontOptionsForSelectedLanguage() const;
    bool isSelectedFontAllowed() const;
    void resetFontIfLanguageChanged();

    // Chooses a language; a font not offered for it falls back to the system default.
    void chooseLanguage(std::optional<QString> code);
    // The slider's value, kept to whole sizes.
    void chooseFontSize(double size);

    // Takes `color` out of the palette, or adds it at the end. A palette never becomes empty: taking
    // out its last colour leaves it in.
    static void toggleColor(std::vector<std::int64_t>& palette, std::int64_t color);

    // The settings to store: the choices made here, the rest as in `current`.
    AppSettings result(const AppSettings& current) const;
};

} // namespace notara
