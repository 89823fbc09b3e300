/*
 * Checks DateTime as a two-way conversion between ISO text and a signed 64-bit count of
 * microseconds since the epoch. Texts without a zone stay local and are written without a suffix,
 * while a zone designator turns the value into UTC, written with Z. The later tests walk the edges
 * of the 64-bit range and the times before 1970, where careless arithmetic would overflow or give
 * negative fractions.
 */
#include "model/date_time.h"

#include "model/errors.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <limits>
#include <utility>

namespace notara {
namespace {

TEST(DateTimeTest, WritesMillisecondsAndMicrosecondsOnlyWhenPresent) {
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 0, 0, 0}).toIsoString(), "2024-03-05T10:00:00.000");
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 30, 0, 123}).toIsoString(),
              "2024-03-05T10:30:00.000123");
    // The last field counts microseconds: 678000 is exactly 678 ms, so three digits are enough,
    // while 123 above needs all six.
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 30, 1, 678000}).toIsoString(),
              "2024-03-05T10:30:01.678");
    EXPECT_EQ(DateTime::fromLocalFields({987, 12, 9, 0, 0, 0, 0}).toIsoString(), "0987-12-09T00:00:00.000");
}

TEST(DateTimeTest, ZoneDesignatorGivesUtcWrittenBackWithZ) {
    const auto utc = DateTime::parse("2024-03-01T08:00:00.000Z");
    ASSERT_TRUE(utc);
    EXPECT_TRUE(utc->isUtc());
    EXPECT_EQ(utc->toIsoString(), "2024-03-01T08:00:00.000Z");
    // Qt counts in milliseconds, hence the factor of 1000.
    EXPECT_EQ(utc->microsecondsSinceEpoch(),
              QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch() * 1000);

    // The offset is subtracted and then forgotten: 10:30 at +02:30 is 08:00 UTC, and that is what
    // gets written.
    const auto offset = DateTime::parse("2024-03-01T10:30:00+02:30");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toIsoString(), "2024-03-01T08:00:00.000Z");
}

TEST(DateTimeTest, RoundTripsToTheMicrosecond) {
    // The texts without Z pass through the local zone of the machine running the test, so they
    // must come back unchanged wherever it runs.
    for (const char* text :
         {"2024-03-05T10:30:00.000123", "1999-12-31T23:59:59.999999", "2024-03-05T10:00:00.000Z",
          "0001-01-01T00:00:00.000", "2038-01-19T03:14:08.000001"}) {
        const auto parsed = DateTime::parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->toIsoString(), text);
        EXPECT_EQ(DateTime::parse(parsed->toIsoString()), parsed);
    }
}

TEST(DateTimeTest, AcceptsTheIsoFormsAndNothingElse) {
    struct Case {
        const char* text;
        const char* written; // nullptr: must be refused
    };
    // A comma works like a point in the fraction, and a seventh digit is cut off, not rounded.
    // Offsets are taken away, so 10:30 at -0100 becomes 11:30 UTC; an hour alone is enough, but it
    // needs two digits. Dashes in the date must be all present or all absent.
    const Case cases[] = {
        {"2024-03-05", "2024-03-05T00:00:00.000"},
        {"20240305", "2024-03-05T00:00:00.000"},
        {"2024-03-05T10", "2024-03-05T10:00:00.000"},
        {"2024-03-05 10:30", "2024-03-05T10:30:00.000"},
        {"20240305T103015", "2024-03-05T10:30:15.000"},
        {"2024-03-05T10:30:15,5", "2024-03-05T10:30:15.500"},
        {"2024-03-05T10:30:15.1234567", "2024-03-05T10:30:15.123456"},
        {"2024-03-05T10:30:15z", "2024-03-05T10:30:15.000Z"},
        {"2024-03-05T10:30:15-0100", "2024-03-05T11:30:15.000Z"},
        {"2024-03-05T10:30:15+01", "2024-03-05T09:30:15.000Z"},
        {"", nullptr},
        {"yesterday", nullptr},
        {"2024-3-5", nullptr},
        {"2024-03", nullptr},
        {"2024-0305", nullptr},
        {"2024-02-30", nullptr},
        {"2024-13-01", nullptr},
        {"2024-03-05T25:00", nullptr},
        {"2024-03-05T10:61", nullptr},
        {"2024-03-05T10:30:15.", nullptr},
        {"2024-03-05T10:30:15Zx", nullptr},
        {"2024-03-05T", nullptr},
        {" 2024-03-05", nullptr},
        {"2024-03-05T10:30:15+1", nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = DateTime::parse(c.text);
        if (c.written == nullptr) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_EQ(parsed->toIsoString(), c.written) << c.text;
        }
    }
}

// Texts may name years up to 999999 either side; only those whose instant fits in 64 bits of
// microseconds are dates, in validation (isValidText) exactly as in conversion (parse).
TEST(DateTimeTest, ADateWhoseInstantDoesNotFitIsNoDate) {
    // The accepted and refused neighbours lie one microsecond apart at both ends. The offset is
    // applied before the range is judged: midnight on 22 December at +05:00 is 19:00 UTC the day
    // before, which is earlier than the limit of 19:59:05. The accepted local dates lie centuries
    // inside the range, so the machine's zone cannot tip them over.
    const std::pair<const char*, bool> cases[] = {
        {"+294247-01-10T04:00:54.775807Z", true},
        {"+294247-01-10T04:00:54.775808Z", false},
        // Negative years count as QDate does, without a year 0.
        {"-290309-12-21T19:59:05.224192Z", true},
        {"-290309-12-21T19:59:05.224191Z", false},
        {"-290309-12-22T00:00:00+05:00", false},
        {"+290000-01-01", true},
        {"-290000-12-31T23:59:59.999999", true},
        {"+800000-03-05", false},
        {"-300000-01-01", false},
        {"+999999-12-31T23:59:59.999999Z", false},
        {"+294248-01-01", false},
    };
    for (const auto& [text, fits] : cases) {
        EXPECT_EQ(DateTime::isValidText(text), fits) << text;
        const auto parsed = DateTime::parse(text);
        EXPECT_EQ(parsed.has_value(), fits) << text;
        // Only UTC values are written and read again here; the local ones near the ends are
        // checked for acceptance alone.
        if (parsed && parsed->isUtc()) {
            EXPECT_EQ(DateTime::parse(parsed->toIsoString()), parsed) << text;
        }
    }
    // Building from fields has no empty result to give, so the same overflow raises an error.
    EXPECT_THROW(DateTime::fromUtcFields({800000, 3, 5, 0, 0, 0, 0}), FormatError);
}

// The smallest 64-bit value has no positive counterpart, so writing it by negating first and
// splitting afterwards would overflow.
TEST(DateTimeTest, TheEndsOfTheRangeAreWrittenWithoutOverflow) {
    EXPECT_EQ(
        DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<std::int64_t>::min(), true).toIsoString(),
        "-290309-12-21T19:59:05.224192Z");
    EXPECT_EQ(
        DateTime::fromMicrosecondsSinceEpoch(std::numeric_limits<std::int64_t>::max(), true).toIsoString(),
        "+294247-01-10T04:00:54.775807Z");
}

TEST(DateTimeTest, FieldsOfTimesBeforeTheEpochKeepPositiveMicroseconds) {
    // Division that truncates toward zero would split -1 into second 0 and microsecond -1.
    // Rounding down gives second -1 and microsecond 999999, the last instant of 1969.
    const DateTime t = DateTime::fromMicrosecondsSinceEpoch(-1, true);
    EXPECT_EQ(t.toIsoString(), "1969-12-31T23:59:59.999999Z");
}

} // namespace
} // namespace notara
