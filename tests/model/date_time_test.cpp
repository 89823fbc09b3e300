#include "model/date_time.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace notara {
namespace {

TEST(DateTimeTest, WritesMillisecondsAndMicrosecondsOnlyWhenPresent) {
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 0, 0, 0}).toIsoString(), "2024-03-05T10:00:00.000");
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 30, 0, 123}).toIsoString(),
              "2024-03-05T10:30:00.000123");
    EXPECT_EQ(DateTime::fromLocalFields({2024, 3, 5, 10, 30, 1, 678000}).toIsoString(),
              "2024-03-05T10:30:01.678");
    EXPECT_EQ(DateTime::fromLocalFields({987, 12, 9, 0, 0, 0, 0}).toIsoString(), "0987-12-09T00:00:00.000");
}

TEST(DateTimeTest, ZoneDesignatorGivesUtcWrittenBackWithZ) {
    const auto utc = DateTime::parse("2024-03-01T08:00:00.000Z");
    ASSERT_TRUE(utc);
    EXPECT_TRUE(utc->isUtc());
    EXPECT_EQ(utc->toIsoString(), "2024-03-01T08:00:00.000Z");
    EXPECT_EQ(utc->microsecondsSinceEpoch(),
              QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch() * 1000);

    const auto offset = DateTime::parse("2024-03-01T10:30:00+02:30");
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->toIsoString(), "2024-03-01T08:00:00.000Z");
}

TEST(DateTimeTest, RoundTripsToTheMicrosecond) {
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

TEST(DateTimeTest, FieldsOfTimesBeforeTheEpochKeepPositiveMicroseconds) {
    const DateTime t = DateTime::fromMicrosecondsSinceEpoch(-1, true);
    EXPECT_EQ(t.toIsoString(), "1969-12-31T23:59:59.999999Z");
}

} // namespace
} // namespace notara
