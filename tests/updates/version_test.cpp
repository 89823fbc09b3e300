/*
 * Checks with tables of texts and expected results how version strings are read and compared. What
 * parseVersion refuses, such as v1.3.0 or 1.3, also makes isNewerVersion answer false, whichever
 * side it stands on, so an unreadable version is not announced as an update.
 */
#include "updates/version.h"

#include <gtest/gtest.h>

#include <QString>

namespace notara {
namespace {

// Has to change with the app's version, and so do the cases below and in the update check's tests
// that are chosen around 1.2.1.
TEST(VersionTest, AppVersionIsAVersion) {
    EXPECT_EQ(appVersion(), u"1.2.1");
    EXPECT_EQ(parseVersion(appVersion()), (VersionParts{1, 2, 1}));
}

TEST(VersionTest, ParsesOnlyThreeAsciiNumbersWithAnOptionalBuild) {
    struct Case {
        QString text;
        std::optional<VersionParts> expected;
    };
    // Limits are tested from both sides. A number may have nine digits but not ten. The prefix
    // 1.2.3+ takes 6 characters, so 42 sevens make the longest accepted text of 48, and 43 make
    // one too long. Leading zeros are dropped, and the build is checked for form but is not part
    // of the result.
    const Case cases[] = {
        {QStringLiteral("1.3.0"), VersionParts{1, 3, 0}},
        {QStringLiteral("01.02.002"), VersionParts{1, 2, 2}},
        {QStringLiteral("1.3.0+42"), VersionParts{1, 3, 0}},
        {QStringLiteral("999999999.0.999999999"), VersionParts{999999999, 0, 999999999}},
        {QStringLiteral("1.2.3+") + QString(48 - 6, u'7'), VersionParts{1, 2, 3}}, // 48 characters
        {QStringLiteral("1.2.3+") + QString(49 - 6, u'7'), std::nullopt},          // 49 characters
        {QStringLiteral("1234567890.0.0"), std::nullopt},
        {QStringLiteral("v1.3.0"), std::nullopt},
        {QStringLiteral("1.3"), std::nullopt},
        {QStringLiteral("1.3.0.0"), std::nullopt},
        {QStringLiteral("1.3.0-beta"), std::nullopt},
        {QStringLiteral("1.3.0+"), std::nullopt},
        {QStringLiteral("1.3.0+b7"), std::nullopt},
        {QStringLiteral("1..0"), std::nullopt},
        {QStringLiteral("1.3.0\n"), std::nullopt},
        {QStringLiteral("\n1.3.0"), std::nullopt},
        {QStringLiteral(" 1.3.0"), std::nullopt},
        {QStringLiteral("1.3.0 "), std::nullopt},
        {QStringLiteral("1.3.-0"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QString::fromUtf8("1.\u0663.0"), std::nullopt},   // Arabic-Indic three
        {QString::fromUtf8("1.\uff13.0"), std::nullopt},   // full-width three
        {QString::fromUtf8("1.3.0+\u0664"), std::nullopt}, // Arabic-Indic four as build
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseVersion(c.text), c.expected) << c.text.toStdString();
    }
}

TEST(VersionTest, NewerComparesMajorThenMinorThenPatch) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Parts compare as numbers: as text, 1.2.10 would sort before 1.2.9. A build number is ignored
    // on both sides, so 1.2.1 and 1.2.1+7 are equal and neither is newer.
    const Case cases[] = {
        {"1.2.10", "1.2.9", true},   {"2.0.0", "1.99.99", true},    {"1.10.0", "1.9.9", true},
        {"1.3.0", "1.2.1", true},    {"1.3.0+42", "1.2.1", true},   {"1.2.9", "1.2.10", false},
        {"1.99.99", "2.0.0", false}, {"1.2.1", "1.2.1", false},     {"1.2.1+7", "1.2.1", false},
        {"1.2.1", "1.2.1+7", false}, {"01.02.002", "1.2.2", false}, {"1.2.3", "01.02.002", true},
        {"1.2.0", "1.2.1", false},   {"v1.3.0", "1.2.1", false},    {"1.3", "1.2.1", false},
        {"1.3.0", "1.2", false},     {"1.3.0\n", "1.2.1", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNewerVersion(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer)
            << c.candidate << " vs " << c.current;
    }
}

// With one argument the comparison is with the app's 1.2.1.
TEST(VersionTest, DefaultsToTheRunningVersion) {
    EXPECT_TRUE(isNewerVersion(QStringLiteral("1.2.2")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("1.2.1+99")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("1.2.0")));
}

} // namespace
} // namespace notara
