/*
 * Pins down how AppSettings travels to and from JSON. Defaults are compared as exact text,
 * readings of partial objects show what fills the gaps, and a full object must survive the round
 * trip unchanged. Values of the wrong type must raise FormatError rather than fall back to a
 * default.
 */
#include "model/app_settings.h"

#include "model/errors.h"
#include "model/note.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

TEST(AppSettingsTest, DefaultsAndKeyOrder) {
    const AppSettings settings;
    // Comparing the dumped text rather than parsed values makes the key order and the ".0" of the
    // font size part of the check.
    EXPECT_EQ(
        settings.toJson().dump(),
        R"({"fontFamily":null,"fontSize":15.0,"languageCode":null,"hasCompletedOnboarding":false,)"
        R"("lastNotifiedVersion":null,"lightPalette":[4294956768,4294960564,4292344297,4292405503,)"
        R"(4293384447,4294965166,4292277759,4294042322],"darkPalette":[4280232516,4280241466,4284096302,)"
        R"(4281283639,4283050319,4283401344,4285168539,4285420389]})");
}

TEST(AppSettingsTest, FontSizeIsClampedAndKeptAsFloatingPoint) {
    // Sizes are held between 10 and 30, so 42 becomes 30 and 3 becomes 10. An explicit null counts
    // like a missing key and gives 15.
    const std::pair<const char*, double> cases[] = {{"42", 30}, {"3", 10}, {"12.5", 12.5}, {"null", 15}};
    for (const auto& [text, expected] : cases) {
        const Json object = Json::parse(std::string(R"({"fontSize":)") + text + "}");
        EXPECT_DOUBLE_EQ(AppSettings::fromJson(object).fontSize, expected) << text;
    }
    EXPECT_DOUBLE_EQ(AppSettings::fromJson(Json::object()).fontSize, 15);
    EXPECT_EQ(AppSettings::fromJson(Json::parse(R"({"fontSize":12.5})")).toJson()["fontSize"].dump(), "12.5");
}

TEST(AppSettingsTest, PalettesDefaultSeparatelyAndKeepAnyLength) {
    AppSettings settings = AppSettings::fromJson(Json::parse(R"({"lightPalette":[1,2,3]})"));
    EXPECT_EQ(settings.lightPalette, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(settings.darkPalette, defaultDarkPalette());
    AppSettings other = AppSettings::fromJson(Json::object());
    // Changing one object's palette must not reach the defaults that later objects start from.
    other.darkPalette.push_back(9);
    EXPECT_EQ(AppSettings().darkPalette, defaultDarkPalette());
}

TEST(AppSettingsTest, RoundTripAndWrongTypes) {
    // The code "xx" and the very short palettes are kept as they are; reading checks types, not
    // whether a value is useful.
    const Json object = Json::parse(R"({"fontFamily":"Pretendard","fontSize":18.0,"languageCode":"xx",)"
                                    R"("hasCompletedOnboarding":true,"lastNotifiedVersion":"1.3.0",)"
                                    R"("lightPalette":[1],"darkPalette":[2,3]})");
    EXPECT_EQ(AppSettings::fromJson(object).toJson(), object);
    // The two huge numbers are the largest unsigned 64-bit value and one past the largest signed
    // one. Both must be refused, not wrapped to negative colours, just as 1.5 must not be cut to
    // 1.
    for (const char* bad :
         {R"({"fontSize":"15"})", R"({"lightPalette":[1,"2"]})", R"({"lightPalette":[1.5]})",
          R"({"lightPalette":[18446744073709551615]})", R"({"darkPalette":[9223372036854775808]})",
          R"({"languageCode":5})", R"({"hasCompletedOnboarding":"yes"})", R"({"darkPalette":{}})",
          R"({"fontFamily":false})", R"({"lastNotifiedVersion":[]})"}) {
        EXPECT_THROW(AppSettings::fromJson(Json::parse(bad)), FormatError) << bad;
    }
}

} // namespace
} // namespace notara
