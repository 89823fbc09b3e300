/*
 * Converts the settings to and from a JSON object. Reading starts from a default-built object and
 * replaces a field when its member is present, so older or partial files still load; a wrong type
 * throws and no half-read settings get out. Writing puts out every field, with null for an unset
 * text, which reading takes as absent.
 */
#include "model/app_settings.h"

#include "model/errors.h"
#include "model/note.h"

#include <algorithm>

namespace notara {

namespace {

constexpr std::string_view kWrongType = "Invalid settings value: ";

// Being noreturn lets callers use a value straight after the check that calls this.
[[noreturn]] void wrongType(const char* key) {
    throwWrongType(key, kWrongType);
}

// A missing or null member gives the fallback, but an empty array gives an empty palette. One
// element that is not an integer rejects the whole list.
std::vector<std::int64_t> palette(const Json& object, const char* key, std::vector<std::int64_t> fallback) {
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return fallback;
    }
    if (!value.is_array()) {
        wrongType(key);
    }
    std::vector<std::int64_t> colors;
    colors.reserve(value.size());
    for (const Json& element : value) {
        const auto color = integerValue(element);
        if (!color) {
            wrongType(key);
        }
        colors.push_back(*color);
    }
    return colors;
}

Json optionalToJson(const std::optional<QString>& value) {
    return value ? Json(toUtf8(*value)) : Json(nullptr);
}

} // namespace

AppSettings::AppSettings() : lightPalette(defaultLightPalette()), darkPalette(defaultDarkPalette()) {}

AppSettings AppSettings::fromJson(const Json& object) {
    if (!object.is_object()) {
        throw FormatError("Invalid settings.");
    }
    AppSettings settings;
    settings.fontFamily = textMember(object, "fontFamily", kWrongType);
    const Json& size = memberOrNull(object, "fontSize");
    if (!size.is_null()) {
        if (!size.is_number()) {
            wrongType("fontSize");
        }
        // A stored 8 becomes 10 and a stored 40 becomes 30.
        settings.fontSize = std::clamp(size.get<double>(), kMinFontSize, kMaxFontSize);
    }
    settings.languageCode = textMember(object, "languageCode", kWrongType);
    settings.hasCompletedOnboarding =
        boolMember(object, "hasCompletedOnboarding", kWrongType).value_or(false);
    settings.lastNotifiedVersion = textMember(object, "lastNotifiedVersion", kWrongType);
    // The default list is moved into the fallback parameter before the result is assigned, so it
    // comes back intact when the member is absent.
    settings.lightPalette = palette(object, "lightPalette", std::move(settings.lightPalette));
    settings.darkPalette = palette(object, "darkPalette", std::move(settings.darkPalette));
    return settings;
}

Json AppSettings::toJson() const {
    Json object = Json::object();
    object["fontFamily"] = optionalToJson(fontFamily);
    object["fontSize"] = fontSize;
    object["languageCode"] = optionalToJson(languageCode);
    object["hasCompletedOnboarding"] = hasCompletedOnboarding;
    object["lastNotifiedVersion"] = optionalToJson(lastNotifiedVersion);
    object["lightPalette"] = lightPalette;
    object["darkPalette"] = darkPalette;
    return object;
}

} // namespace notara
