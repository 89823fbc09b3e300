#include "ui/theme/hct.h"

#include "m3_vectors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace notara {
namespace {

using test::argbFromHex;
using test::hexFromArgb;
using test::m3Vectors;
using test::relativeTolerance;

TEST(HctTest, DefaultViewingConditionsMatchReference) {
    const ViewingConditions& vc = defaultViewingConditions();
    const nlohmann::json& expected = m3Vectors().at("viewingConditionsDefault");
    const std::pair<const char*, double> fields[] = {
        {"n", vc.n},   {"aw", vc.aw}, {"nbb", vc.nbb}, {"ncb", vc.ncb},       {"c", vc.c},
        {"nc", vc.nc}, {"fl", vc.fl}, {"z", vc.z},     {"fLRoot", vc.fLRoot},
    };
    for (const auto& [name, actual] : fields) {
        const double value = expected.at(name).get<double>();
        EXPECT_NEAR(actual, value, relativeTolerance(value)) << name;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const double value = expected.at("rgbD").at(i).get<double>();
        EXPECT_NEAR(vc.rgbD[i], value, relativeTolerance(value)) << "rgbD " << i;
    }
}

TEST(HctTest, Cam16OfSampleColoursMatchesReference) {
    for (const auto& [hex, expected] : m3Vectors().at("cam16").items()) {
        const Cam16 cam = cam16FromArgb(argbFromHex(hex));
        const std::pair<const char*, double> fields[] = {
            {"hue", cam.hue},     {"chroma", cam.chroma}, {"j", cam.j},
            {"q", cam.q},         {"m", cam.m},           {"s", cam.s},
            {"jstar", cam.jstar}, {"astar", cam.astar},   {"bstar", cam.bstar},
        };
        for (const auto& [name, actual] : fields) {
            const double value = expected.at(name).get<double>();
            EXPECT_NEAR(actual, value, relativeTolerance(value)) << hex << ' ' << name;
        }
        const double lstar = expected.at("lstar").get<double>();
        EXPECT_NEAR(lstarFromArgb(argbFromHex(hex)), lstar, relativeTolerance(lstar)) << hex;

        const Hct hct = hctFromArgb(argbFromHex(hex));
        EXPECT_EQ(hct.hue, cam.hue) << hex;
        EXPECT_EQ(hct.chroma, cam.chroma) << hex;
        EXPECT_NEAR(hct.tone, lstar, relativeTolerance(lstar)) << hex;
    }
}

// The vectors hold requests solved exactly in the gamut and requests beyond it (the vivid red and the
// bright yellow), which land on the edge of the gamut.
TEST(HctTest, SolvesMatchReference) {
    const nlohmann::json& solves = m3Vectors().at("hctSolve");
    ASSERT_FALSE(solves.empty());
    for (const nlohmann::json& solve : solves) {
        const nlohmann::json& request = solve.at("request");
        const std::uint32_t argb =
            argbFromHct(request.at("hue").get<double>(), request.at("chroma").get<double>(),
                        request.at("tone").get<double>());
        const std::string expectedHex = solve.at("argb").get<std::string>();
        EXPECT_EQ(hexFromArgb(argb), expectedHex) << request.dump();

        // The colour measured again is not the request but what the gamut and 8-bit rounding allow.
        const Hct measured = hctFromArgb(argbFromHex(expectedHex));
        const nlohmann::json& result = solve.at("result");
        const std::pair<const char*, double> fields[] = {
            {"hue", measured.hue}, {"chroma", measured.chroma}, {"tone", measured.tone}};
        for (const auto& [name, actual] : fields) {
            const double value = result.at(name).get<double>();
            EXPECT_NEAR(actual, value, relativeTolerance(value)) << expectedHex << ' ' << name;
        }
    }
}

TEST(HctTest, GreysAndTheEndsOfTheToneRange) {
    struct Case {
        double hue;
        double chroma;
        double tone;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0xFF000000},     {120, 50, 0, 0xFF000000},       {120, 50, 100, 0xFFFFFFFF},
        {300, 0, 100, 0xFFFFFFFF}, {300, 0.00005, 50, 0xFF777777}, {10, 0, 50, 0xFF777777},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexFromArgb(argbFromHct(c.hue, c.chroma, c.tone)), hexFromArgb(c.expected))
            << c.hue << ' ' << c.chroma << ' ' << c.tone;
    }
}

TEST(HctTest, ChannelsSurviveLinearization) {
    for (int channel = 0; channel <= 255; ++channel) {
        EXPECT_EQ(delinearized(linearized(channel)), channel);
    }
    EXPECT_EQ(delinearized(-5), 0);
    EXPECT_EQ(delinearized(150), 255);
}

// Every request across hues, tones and chromas, most of them outside the gamut, comes back at the
// tone asked for (within what 8-bit channels can hold), never more colourful than asked, and near
// the hue asked for whenever it is colourful enough for 8-bit rounding not to swing its hue.
TEST(HctTest, SolvedColoursKeepToneAndHue) {
    for (int hue = 0; hue < 360; hue += 15) {
        for (int tone = 5; tone <= 95; tone += 10) {
            for (const double chroma : {10.0, 40.0, 200.0}) {
                const Hct measured = hctFromArgb(argbFromHct(hue, chroma, tone));
                EXPECT_NEAR(measured.tone, tone, 0.3) << hue << ' ' << chroma << ' ' << tone;
                EXPECT_LT(measured.chroma, chroma + 1.0) << hue << ' ' << chroma << ' ' << tone;
                if (measured.chroma > 20.0) {
                    const double hueError = std::abs(std::remainder(measured.hue - hue, 360.0));
                    EXPECT_LT(hueError, 2.0) << hue << ' ' << chroma << ' ' << tone;
                }
            }
        }
    }
}

} // namespace
} // namespace notara
