#include "model/local_offsets.h"

#include "model/date_time.h"
#include "support/zone_child.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace notara {
namespace {

// ---- The cache over rules the test controls ------------------------------------------------

constexpr std::int64_t kJan2024 = 1'704'067'200;
constexpr std::int64_t kMar2024 = 1'710'054'000; // 2024-03-10T07:00:00Z
constexpr std::int64_t kNov2024 = 1'730'613'600; // 2024-11-03T06:00:00Z

// Standard time at +1 h, summer time at +2 h from March to November 2024, or another zone with a
// fixed +9 h.
struct FakeRules final : LocalZoneRules {
    struct Shared {
        QByteArray id = "Test/Summer";
        bool recheck = false;
        int offsetCalls = 0;
    };
    explicit FakeRules(Shared& shared) : s(shared) {}
    Shared& s;

    QByteArray zoneId() const override { return s.id; }
    int offsetAt(std::int64_t seconds) const override {
        ++s.offsetCalls;
        if (s.id == "Test/Fixed") {
            return 9 * 3600;
        }
        return seconds >= kMar2024 && seconds < kNov2024 ? 7200 : 3600;
    }
    bool timeToRecheck() override { return s.recheck; }
};

TEST(LocalOffsetCacheTest, OffsetsFollowTheTransitionsAndEachYearIsLearntOnce) {
    FakeRules::Shared shared;
    LocalOffsetCache cache(std::make_unique<FakeRules>(shared));
    EXPECT_EQ(cache.offsetAtUtc(kMar2024 - 1), 3600);
    EXPECT_EQ(cache.offsetAtUtc(kMar2024), 7200);
    EXPECT_EQ(cache.offsetAtUtc(kNov2024 - 1), 7200);
    EXPECT_EQ(cache.offsetAtUtc(kNov2024), 3600);
    const int calls = shared.offsetCalls;
    for (std::int64_t t = kMar2024; t < kNov2024; t += 86'400) {
        EXPECT_EQ(cache.offsetAtUtc(t), 7200);
    }
    EXPECT_EQ(shared.offsetCalls, calls) << "a year looked at asks nothing more";
    EXPECT_EQ(cache.offsetAtUtc(-2'208'988'801), std::nullopt) << "before 1900: the slow way";
    EXPECT_EQ(cache.offsetAtUtc(7'258'118'400), std::nullopt) << "from 2200: the slow way";
}

TEST(LocalOffsetCacheTest, LocalTimesInGapsDoNotExistAndRepeatedTimesTakeTheEarlierInstant) {
    FakeRules::Shared shared;
    LocalOffsetCache cache(std::make_unique<FakeRules>(shared));
    struct Case {
        std::int64_t local;
        bool exists;
        std::int64_t utc;
    };
    const Case cases[] = {
        {kMar2024 + 3600 - 1, true, kMar2024 - 1}, // the last second before the jump
        {kMar2024 + 3600, false, kMar2024},        // skipped: read with the offset before the jump
        {kMar2024 + 7200 - 1, false, kMar2024 + 3600 - 1},
        {kMar2024 + 7200, true, kMar2024},         // the first second after it
        {kNov2024 + 3600, true, kNov2024 - 3600},  // repeated: the first of two
        {kNov2024 + 7200 - 1, true, kNov2024 - 1}, // repeated: the first of two
        {kNov2024 + 7200, true, kNov2024 + 3600},  // once again
        {kJan2024 + 3600, true, kJan2024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        const auto instant = cache.utcOfLocal(c.local);
        ASSERT_TRUE(instant);
        EXPECT_EQ(instant->exists, c.exists);
        EXPECT_EQ(instant->utcSeconds, c.utc);
    }
}

TEST(LocalOffsetCacheTest, AChangedSystemZoneIsLearntAgain) {
    FakeRules::Shared shared;
    LocalOffsetCache cache(std::make_unique<FakeRules>(shared));
    EXPECT_EQ(cache.offsetAtUtc(kJan2024), 3600);
    shared.id = "Test/Fixed";
    EXPECT_EQ(cache.offsetAtUtc(kJan2024), 3600) << "looked at again only when the rules say so";
    shared.recheck = true;
    EXPECT_EQ(cache.offsetAtUtc(kJan2024), 9 * 3600);
    EXPECT_EQ(cache.offsetAtUtc(kMar2024), 9 * 3600);
}

// ---- The cached conversions against Qt's, in real zones -----------------------------------

constexpr const char* kSweepSwitch = "NOTARA_ZONE_SWEEP";

std::string localText(const QDate& date, const QTime& time) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second());
    return buffer;
}

// Instants to try: both sides of every transition Qt knows for the zone, a coarse walk over the
// cached years and beyond, and dates far away.
std::vector<std::int64_t> sampleInstants() {
    std::vector<std::int64_t> instants;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.isValid() && zone.hasTransitions()) {
        const auto list = zone.transitions(QDateTime(QDate(1890, 1, 1), QTime(0, 0), Qt::UTC),
                                           QDateTime(QDate(2210, 1, 1), QTime(0, 0), Qt::UTC));
        for (const auto& transition : list) {
            const std::int64_t at = transition.atUtc.toSecsSinceEpoch();
            for (const std::int64_t delta : {-86'400LL, -3601LL, -1LL, 0LL, 1LL, 1799LL, 3599LL, 3600LL, 7201LL}) {
                instants.push_back(at + delta);
            }
        }
    }
    for (std::int64_t t = -2'300'000'000; t < 7'400'000'000; t += 8 * 86'400 + 3'727) {
        instants.push_back(t);
    }
    for (const int year : {1, 1000, 1799, 1899, 1900, 2199, 2200, 2401, 3000, 9999}) {
        instants.push_back(QDateTime(QDate(year, 6, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
        instants.push_back(QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
    }
    return instants;
}

void expectAgreementWithQt() {
    int compared = 0;
    for (const std::int64_t seconds : sampleInstants()) {
        const std::int64_t micros = seconds * 1'000'000 + 250'001;
        // Instant to local fields.
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(seconds * 1000 + 250, Qt::LocalTime);
        const DateTime::Fields f = DateTime::fromMicrosecondsSinceEpoch(micros).fields();
        ASSERT_EQ(localText(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second)),
                  localText(qt.date(), qt.time()))
            << "instant " << seconds;
        ASSERT_EQ(f.microsecond, 250'001);

        // Local fields to the instant, for the local time of this instant and the same wall time
        // an hour and a half later (which falls into gaps and repeated hours near transitions).
        for (const std::int64_t shift : {0LL, 5400LL}) {
            const QDateTime wall = qt.addSecs(shift);
            const QDate date = wall.date();
            const QTime time = wall.time();
            if (date.year() < 1000 || date.year() > 9999) {
                continue;
            }
            const QDateTime expected(date, time, Qt::LocalTime);
            const std::optional<DateTime> parsed = DateTime::parse(localText(date, time));
            ASSERT_TRUE(parsed.has_value()) << localText(date, time);
            const std::int64_t got = parsed->microsecondsSinceEpoch() / 1'000'000;
            // Qt's instant of a time in a gap, which it calls invalid, is shifted forward by the gap.
            const std::int64_t want = expected.toMSecsSinceEpoch() / 1000;
            // Read in any zone, the text is written back as it stands.
            const DateTime::Fields back = parsed->fields();
            ASSERT_EQ(
                localText(QDate(back.year, back.month, back.day), QTime(back.hour, back.minute, back.second)),
                localText(date, time));
            if (!expected.isValid()) {
                ASSERT_EQ(got, want) << localText(date, time);
            } else if (got != want) {
                // A repeated hour has two instants; Qt's pick depends on its previous conversion,
                // the cache always takes the earlier one. Both must show the same wall time.
                const QDateTime back = QDateTime::fromSecsSinceEpoch(got, Qt::LocalTime);
                ASSERT_LT(got, want) << localText(date, time);
                ASSERT_EQ(localText(back.date(), back.time()), localText(date, time));
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 10'000);
}

// Every local text from an hour before to an hour after each transition of the zone, in the
// written form and in shorter ones: a text validates exactly when it parses, and parsing then
// writing gives back the written form, so that reading a store never rewrites a date in it.
void expectTextsAroundTransitionsValidateAsTheyParse() {
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.hasTransitions()) {
        return;
    }
    int checked = 0;
    const auto transitions = zone.transitions(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
                                              QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC));
    // A zone read from a file may have none (Etc/UTC).
    if (transitions.empty()) {
        return;
    }
    for (const auto& transition : transitions) {
        const std::int64_t at = transition.atUtc.toSecsSinceEpoch();
        const int after = transition.offsetFromUtc;
        const int prior = zone.offsetFromUtc(transition.atUtc.addSecs(-1));
        // Wall-clock readings from an hour before the gap or the repeated stretch to an hour after
        // it, as the UTC fields of local seconds; a date alone stands for midnight, which some
        // zones skip.
        for (std::int64_t reading = at + std::min(prior, after) - 3600;
             reading <= at + std::max(prior, after) + 3600; reading += 599) {
            const QDateTime fields = QDateTime::fromSecsSinceEpoch(reading, Qt::UTC);
            const std::string written = localText(fields.date(), fields.time()) + ".250";
            for (const std::string& text : {written, written.substr(0, 16), written.substr(0, 10)}) {
                const std::optional<DateTime> parsed = DateTime::parse(text);
                ASSERT_EQ(DateTime::isValidText(text), parsed.has_value()) << text;
                ASSERT_TRUE(parsed.has_value()) << text;
                if (text == written) {
                    ASSERT_EQ(parsed->toIsoString(), written);
                    ASSERT_EQ(DateTime::parse(parsed->toIsoString()), parsed) << text;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// Runs in a child process with TZ set by the parent; skipped when run directly.
TEST(ZoneSweep, TextsAroundTransitionsValidateAsTheyParse) {
    if (!qEnvironmentVariableIsSet(kSweepSwitch)) {
        GTEST_SKIP() << "runs in the child processes of CachedConversionsAgreeWithQtInEveryZone";
    }
    expectTextsAroundTransitionsValidateAsTheyParse();
}

// Runs in a child process with TZ set by the parent; skipped when run directly.
TEST(ZoneSweep, CachedConversionsAgreeWithQt) {
    if (!qEnvironmentVariableIsSet(kSweepSwitch)) {
        GTEST_SKIP() << "runs in the child processes of CachedConversionsAgreeWithQtInEveryZone";
    }
    expectAgreementWithQt();
}

// In the zone this machine is set to, whatever it is.
TEST(LocalOffsetCacheTest, CachedConversionsAgreeWithQtInThisMachinesZone) {
    expectAgreementWithQt();
    expectTextsAroundTransitionsValidateAsTheyParse();
}

TEST(LocalOffsetCacheTest, CachedConversionsAgreeWithQtInEveryZone) {
#ifdef Q_OS_WIN
    // A Windows process takes its zone from the system settings and reads no zone name from TZ, so
    // every child would sweep this machine's zone again, which the test above has done.
    GTEST_SKIP() << test::zoneNotSettableReason("each of the zones").toStdString();
#endif
    const char* zones[] = {"America/New_York",       "Europe/London",     "Europe/Dublin",
                           "Australia/Lord_Howe",    "Pacific/Apia",      "Asia/Seoul",
                           "America/Sao_Paulo",      "Africa/Casablanca", "UTC",
                           "EST5EDT,M3.2.0,M11.1.0", "Europe/Berlin"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const test::ZoneChildResult child =
            test::runTestsInZone(QString::fromLatin1(zone), kSweepSwitch, QStringLiteral("ZoneSweep.*"));
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    }
}

} // namespace
} // namespace notara
