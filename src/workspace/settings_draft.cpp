/*
 * Keeps the choices of one dialog opening apart from the stored settings until result() merges
 * them. The language decides which fonts are offered, so both the constructor and chooseLanguage()
 * end by dropping a font that the language does not offer. The fields are public, so code that
 * writes languageCode or fontFamily directly must call resetFontIfLanguageChanged() itself to keep
 * the two in step.
 */
#include "workspace/settings_draft.h"

#include <algorithm>
#include <cmath>

namespace notara {

const std::vector<std::int64_t>& offeredLightColors() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::int64_t> colors{
        0xFFFFD6E0, 0xFFFFE5B4, 0xFFD7F9E9, 0xFFD8E8FF, 0xFFE7D8FF, 0xFFFFF7AE, 0xFFD6F5FF, 0xFFF1E2D2,
        0xFFFFC8DD, 0xFFFFAFCC, 0xFFBDE0FE, 0xFFA2D2FF, 0xFFCDB4DB, 0xFFB8F2E6, 0xFFFAF3DD, 0xFFFFE3E3,
        0xFFD9F8C4, 0xFFF9F7C9, 0xFFFFD8A9, 0xFFD0F4DE, 0xFFA9DEF9, 0xFFE4C1F9, 0xFFFFC6FF, 0xFFFDFFB6,
        0xFFCAFFBF, 0xFF9BF6FF, 0xFFA0C4FF, 0xFFBDB2FF, 0xFFFFADAD, 0xFFFFDAC1,
    };
    return colors;
}

const std::vector<std::int64_t>& offeredDarkColors() {
    static const std::vector<std::int64_t> colors{
        0xFF1F2A44, 0xFF1F4D3A, 0xFF5A1F2E, 0xFF2F3437, 0xFF4A294F, 0xFF4F8480, 0xFF6A7B9B, 0xFF6E5365,
        0xFF6A3D50, 0xFF6A465A, 0xFF35506A, 0xFF3E5A74, 0xFF584567, 0xFF335F58, 0xFF5E5842, 0xFF624847,
        0xFF3F5F3A, 0xFF5E5A3A, 0xFF634A33, 0xFF345B43, 0xFF36556A, 0xFF5A426E, 0xFF65456F, 0xFF656330,
        0xFF3D6539, 0xFF2F6268, 0xFF3D5272, 0xFF4C4770, 0xFF684342, 0xFF644E3D,
    };
    return colors;
}

SettingsDraft::SettingsDraft(const AppSettings& settings, QString workspaceLanguage)
    : fontFamily(settings.fontFamily), fontSize(std::clamp(settings.fontSize, kMinFontSize, kMaxFontSize)),
      languageCode(settings.languageCode), lightPalette(settings.lightPalette),
      darkPalette(settings.darkPalette), workspaceLanguageCode(std::move(workspaceLanguage)) {
    // Must follow the initialisers: the check reads the font and both language fields.
    resetFontIfLanguageChanged();
}

QString SettingsDraft::selectedLanguageCode() const {
    // An empty optional equals neither text, so it falls through to the workspace language, as
    // does a code such as "fr".
    if (languageCode == u"ko" || languageCode == u"en") {
        return *languageCode;
    }
    return workspaceLanguageCode;
}

std::vector<AppFontOption> SettingsDraft::fontOptionsForSelectedLanguage() const {
    const QString language = selectedLanguageCode();
    std::vector<AppFontOption> offered;
    for (const AppFontOption& option : appFontOptions()) {
        if (option.languageCodes.contains(language)) {
            offered.push_back(option);
        }
    }
    return offered;
}

bool SettingsDraft::isSelectedFontAllowed() const {
    if (!fontFamily) {
        return true;
    }
    const std::vector<AppFontOption> offered = fontOptionsForSelectedLanguage();
    return std::any_of(offered.begin(), offered.end(),
                       [this](const AppFontOption& option) { return option.family == *fontFamily; });
}

void SettingsDraft::resetFontIfLanguageChanged() {
    // Compares no earlier language, only the present font with the present offer, so repeated
    // calls do no harm.
    if (!isSelectedFontAllowed()) {
        fontFamily.reset();
    }
}

void SettingsDraft::chooseLanguage(std::optional<QString> code) {
    languageCode = std::move(code);
    resetFontIfLanguageChanged();
}

void SettingsDraft::chooseFontSize(double size) {
    // Rounding comes first, so 13.6 becomes 14 before the limits apply.
    fontSize = std::clamp(std::round(size), kMinFontSize, kMaxFontSize);
}

void SettingsDraft::toggleColor(std::vector<std::int64_t>& palette, std::int64_t color) {
    const auto found = std::find(palette.begin(), palette.end(), color);
    if (found != palette.end()) {
        palette.erase(found);
    } else {
        palette.push_back(color);
    }
    // Reached when the sole entry was erased: {A} toggled with A becomes {} and then {A} again.
    // The colour is passed by value, so it survives the erase.
    if (palette.empty()) {
        palette.push_back(color);
    }
}

AppSettings SettingsDraft::result(const AppSettings& current) const {
    AppSettings next = current;
    next.fontFamily = fontFamily;
    next.fontSize = fontSize;
    // Stays empty for the system language; the workspace's language is not written in its place.
    next.languageCode = languageCode;
    next.lightPalette = lightPalette;
    next.darkPalette = darkPalette;
    return next;
}

} // namespace notara
