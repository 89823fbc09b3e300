#include "model/app_settings.h"

#include "model/errors.h"
#include "model/note.h"

#include <algorithm>

namespace notara {

namespace {

constexpr double kMinFontSize = 10.0;
constexpr double kMaxFontSize = 30.0;

[[noreturn]] void wrongType(const char* key) {
    throw FormatError(std::string("Invalid settings value: ") + key + ".");
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        wrongType(key);
    }
    return toQString(value.get_ref<const std::string&>());
}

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
        if (element.is_number_unsigned()) {
            colors.push_back(std::int64_t(element.get<std::uint64_t>()));
        } else if (element.is_number_integer()) {
            colors.push_back(element.get<std::int64_t>());
        } else {
            wrongType(key);
        }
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
    settings.fontFamily = optionalText(object, "fontFamily");
    const Json& size = memberOrNull(object, "fontSize");
    if (!size.is_null()) {
        if (!size.is_number()) {
            wrongType("fontSize");
        }
        settings.fontSize = std::clamp(size.get<double>(), kMinFontSize, kMaxFontSize);
    }
    settings.languageCode = optionalText(object, "languageCode");
    const Json& onboarding = memberOrNull(object, "hasCompletedOnboarding");
    if (!onboarding.is_null()) {
        if (!onboarding.is_boolean()) {
            wrongType("hasCompletedOnboarding");
        }
        settings.hasCompletedOnboarding = onboarding.get<bool>();
    }
    settings.lastNotifiedVersion = optionalText(object, "lastNotifiedVersion");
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
