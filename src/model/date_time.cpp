/*
 * Converts between instants, calendar fields and ISO-style text. An instant is a count of
 * microseconds since the epoch with a UTC flag; parsing goes from text to fields to instant, and
 * formatting goes back through fields. Years 1800 to 2400 use plain arithmetic with a per-thread
 * cache of local offsets, and Qt handles the rest. Local fields that the clock skipped carry their
 * own offset along, so they read back as they were entered. Instants that do not fit in 64 bits
 * are refused.
 */
#include "model/date_time.h"

#include "model/errors.h"
#include "model/local_offsets.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace notara {

namespace {

constexpr const char* kOutOfRange = "The date is outside the supported range.";
constexpr std::int64_t kMicrosPerMilli = 1000;
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Rounds towards negative infinity where plain division rounds towards zero. One microsecond
// before the epoch is then second -1 with a remainder of 999,999, not second 0 with a negative
// remainder. The divisor must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Written without the product floorDiv(a, b) * b, which leaves the 64-bit range near its ends.
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    const std::int64_t r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A small cursor over the text being parsed.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool accept(char c) {
        // The end test matters because peek returns a zero character there, which would otherwise
        // match a request for that character and move past the end.
        if (peek() == c && !atEnd()) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Reads exactly `count` digits.
    std::optional<int> digits(int count) {
        // The position never exceeds the size, so the subtraction cannot wrap. On failure the
        // position stays where it was.
        if (text_.size() - pos_ < std::size_t(count)) {
            return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + std::size_t(i)];
            if (!isDigit(c)) {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        pos_ += std::size_t(count);
        return value;
    }
    bool digitAhead() const { return !atEnd() && isDigit(text_[pos_]); }
    // Reads one or more digits as a fraction of a second, in microseconds (extra digits are cut).
    std::optional<int> fraction() {
        if (!digitAhead()) {
            return std::nullopt;
        }
        int micros = 0;
        int scale = 100000;
        while (digitAhead()) {
            micros += (text_[pos_] - '0') * scale;
            // After six digits the scale reaches 0, so further digits are consumed but add
            // nothing: 5 gives 500,000 and 1234567 gives 123,456.
            scale /= 10;
            ++pos_;
        }
        return micros;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<int> parseYear(Cursor& c) {
    if (c.peek() == '+' || c.peek() == '-') {
        const bool negative = c.accept('-');
        if (!negative) {
            c.accept('+');
        }
        // A signed year needs exactly six digits and an unsigned one exactly four, so +002024 and
        // 2024 name the same year.
        const auto value = c.digits(6);
        if (!value) {
            return std::nullopt;
        }
        return negative ? -*value : *value;
    }
    return c.digits(4);
}

constexpr std::int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back; exact for every
// year the offset cache serves.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, which puts the leap day last and keeps it out of the month
    // lengths. For 1970-01-01 the year becomes 1969, era 4, year of era 369 and day of year 306;
    // the total of 719,468 minus the constant gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

// The inverse of daysFromCivil, with the time of day added. Second -1 splits into day -1 and
// second 86,399, which is 1969-12-31 23:59:59. The microsecond field is left for the caller to
// set.
void civilFromSeconds(std::int64_t seconds, DateTime::Fields& f) {
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const std::int64_t secondOfDay = seconds - days * kSecondsPerDay;
    const std::int64_t shifted = days + 719'468;
    const std::int64_t era = floorDiv(shifted, 146'097);
    const std::int64_t dayOfEra = shifted - era * 146'097;
    // The corrections take out the leap days before dividing by 365. Day 1460 is the leap day
    // closing the fourth year: 1459 / 365 gives 3, where 1460 would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    f.year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    f.month = month;
    f.day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    f.hour = int(secondOfDay / 3600);
    f.minute = int(secondOfDay / 60 % 60);
    f.second = int(secondOfDay % 60);
}

// Years whose fields the calendar arithmetic above converts without Qt; the offset cache decides
// for local times within them.
bool isArithmeticYear(int year) {
    return year >= 1800 && year <= 2400;
}

QDateTime localDateTime(std::int64_t micros) {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, kMicrosPerMilli), Qt::LocalTime);
}

QDateTime utcDateTime(std::int64_t micros) {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, kMicrosPerMilli), Qt::UTC);
}

// Years this close to the epoch fit in 64 bits of microseconds in every time zone and with every
// offset; only texts beyond them need the exact, slower test.
constexpr int kYearsThatAlwaysFit = 290'000;

// seconds * 1,000,000 + micros when that fits in 64 bits. Computed from a whole number of seconds
// and a remainder in 0..999,999, so that no step leaves the range, not even at its two ends.
std::optional<std::int64_t> secondsAndMicros(std::int64_t seconds, std::int64_t micros) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The microseconds may be negative or exceed a second once a zone offset is in them, so whole
    // seconds are carried over before the range is tested.
    const std::int64_t whole = seconds + floorDiv(micros, kMicrosPerSecond);
    const std::int64_t rest = floorMod(micros, kMicrosPerSecond);
    const std::int64_t minWhole = floorDiv(kMin, kMicrosPerSecond);
    const std::int64_t maxWhole = floorDiv(kMax, kMicrosPerSecond);
    if (whole < minWhole || (whole == minWhole && rest < floorMod(kMin, kMicrosPerSecond)) ||
        whole > maxWhole || (whole == maxWhole && rest > floorMod(kMax, kMicrosPerSecond))) {
        return std::nullopt;
    }
    // For negative seconds the product is taken one second nearer zero, since whole * 1,000,000
    // can fall below the lowest value although the sum fits. With whole -1 and rest 999,999 this
    // is 0 - 1 = -1.
    return whole < 0 ? (whole + 1) * kMicrosPerSecond - (kMicrosPerSecond - rest)
                     : whole * kMicrosPerSecond + rest;
}

// An instant made from fields: for local fields the clock skipped, also the offset that reads the
// instant as those fields again.
struct FieldInstant {
    std::int64_t micros = 0;
    std::optional<std::int32_t> skippedOffset;
};

// The instant of the fields, minus `offsetMinutes`; nothing when it does not fit in 64 bits of
// microseconds since the epoch (about 292,000 years either side of 1970). Local fields in a gap
// are shifted forward by the gap: they are read with the offset in force before it.
std::optional<FieldInstant> instantOfFields(const DateTime::Fields& f, Qt::TimeSpec zone,
                                            int offsetMinutes = 0) {
    // The zone offset is subtracted here, in microseconds, so the field arithmetic below can
    // ignore it: +09:00 takes off 540 minutes.
    const std::int64_t micros =
        std::int64_t(f.microsecond) - std::int64_t(offsetMinutes) * 60 * kMicrosPerSecond;
    const auto withSeconds = [&](std::int64_t seconds,
                                 std::optional<std::int32_t> skippedOffset) -> std::optional<FieldInstant> {
        const auto total = secondsAndMicros(seconds, micros);
        if (!total) {
            return std::nullopt;
        }
        return FieldInstant{*total, skippedOffset};
    };
    // Fields outside these limits go on to Qt, whose validity checks then reject impossible dates
    // and times.
    if (isArithmeticYear(f.year) && QDate::isValid(f.year, f.month, f.day) && f.hour >= 0 && f.hour < 24 &&
        f.minute >= 0 && f.minute < 60 && f.second >= 0 && f.second < 60) {
        const std::int64_t fieldSeconds =
            daysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second;
        if (zone == Qt::UTC) {
            return withSeconds(fieldSeconds, std::nullopt);
        }
        // The cache may have no answer for a local time; the Qt conversion below then decides.
        if (const auto local = LocalOffsetCache::forThisThread().utcOfLocal(fieldSeconds)) {
            std::optional<std::int32_t> skipped;
            if (!local->exists) {
                // If clocks jump from 02:00 to 03:00 and the offset before was -5 hours, 02:30
                // becomes 07:30 UTC and -18,000 is kept. With the later offset alone, it would
                // read back as 03:30.
                skipped = std::int32_t(fieldSeconds - local->utcSeconds);
            }
            return withSeconds(local->utcSeconds, skipped);
        }
    }
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second);
    const QDateTime dt(date, time, zone);
    // The fields name a whole second, so the milliseconds divide exactly.
    const std::int64_t seconds = floorDiv(dt.toMSecsSinceEpoch(), kMicrosPerMilli);
    if (dt.isValid()) {
        return withSeconds(seconds, std::nullopt);
    }
    // Qt marks local fields in a gap invalid, yet converts them shifted forward by the gap.
    if (zone != Qt::LocalTime || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // Reading the same fields as UTC gives their plain second count; its distance from the
    // converted instant is the offset that restores them.
    const std::int64_t wallSeconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    const std::int64_t skippedOffset = wallSeconds - seconds;
    // A larger difference cannot be a zone offset, so the conversion is refused. The limit is
    // tested before the value is narrowed to 32 bits.
    if (std::abs(skippedOffset) > LocalOffsetCache::kLargestOffset) {
        return std::nullopt;
    }
    return withSeconds(seconds, std::int32_t(skippedOffset));
}

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t microseconds, bool isUtc) {
    DateTime result;
    result.micros_ = microseconds;
    result.utc_ = isUtc;
    return result;
}

DateTime DateTime::fromParts(std::int64_t microseconds, bool isUtc,
                             std::optional<std::int32_t> skippedOffset) {
    DateTime result = fromMicrosecondsSinceEpoch(microseconds, isUtc);
    // An absent offset is stored as the marker kNotSkipped, which fields() tests before using the
    // value.
    result.skippedOffset_ = skippedOffset.value_or(kNotSkipped);
    return result;
}

DateTime DateTime::fromLocalFields(const Fields& fields) {
    // The throwing form of fromFields, for callers that have no use for an empty result.
    if (const std::optional<DateTime> date = fromFields(fields, false)) {
        return *date;
    }
    throw FormatError(kOutOfRange);
}

std::optional<DateTime> DateTime::fromFields(const Fields& fields, bool isUtc) {
    const auto instant = instantOfFields(fields, isUtc ? Qt::UTC : Qt::LocalTime);
    if (!instant) {
        return std::nullopt;
    }
    return fromParts(instant->micros, isUtc, instant->skippedOffset);
}

DateTime DateTime::fromUtcFields(const Fields& fields) {
    if (const std::optional<DateTime> date = fromFields(fields, true)) {
        return *date;
    }
    throw FormatError(kOutOfRange);
}

std::optional<DateTime> DateTime::parse(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

namespace {

// The fields of a date-time text and its zone, before any conversion to an instant.
struct ParsedText {
    DateTime::Fields fields;
    bool hasZone = false;
    int offsetMinutes = 0;
};

// Reads left to right and gives nothing at the first mismatch. The time may stop after the hour,
// minute or second, and a zone is read only after a time, so a bare date followed by Z is refused.
std::optional<ParsedText> parseText(std::string_view text) {
    Cursor c(text);
    ParsedText parsed;
    DateTime::Fields& f = parsed.fields;
    const auto year = parseYear(c);
    if (!year) {
        return std::nullopt;
    }
    f.year = *year;
    const bool dashed = c.accept('-');
    const auto month = c.digits(2);
    // The dashes come both or not at all: 2024-01-02 and 20240102 pass, while 2024-0102 and
    // 202401-02 do not.
    if (!month || (dashed && !c.accept('-')) || (!dashed && c.peek() == '-')) {
        return std::nullopt;
    }
    const auto day = c.digits(2);
    if (!day) {
        return std::nullopt;
    }
    f.month = *month;
    f.day = *day;

    bool hasZone = false;
    int offsetMinutes = 0;
    if (c.peek() == 'T' || c.peek() == ' ') {
        c.accept(c.peek());
        const auto hour = c.digits(2);
        if (!hour) {
            return std::nullopt;
        }
        f.hour = *hour;
        const bool colonMinute = c.accept(':');
        // A colon demands digits after it, so a text ending in 10: fails, but digits may also
        // follow without one.
        if (colonMinute || c.digitAhead()) {
            const auto minute = c.digits(2);
            if (!minute) {
                return std::nullopt;
            }
            f.minute = *minute;
            const bool colonSecond = c.accept(':');
            if (colonSecond || c.digitAhead()) {
                const auto second = c.digits(2);
                if (!second) {
                    return std::nullopt;
                }
                f.second = *second;
                if (c.accept('.') || c.accept(',')) {
                    const auto micros = c.fraction();
                    if (!micros) {
                        return std::nullopt;
                    }
                    f.microsecond = *micros;
                }
            }
        }
        c.accept(' ');
        if (c.accept('Z') || c.accept('z')) {
            hasZone = true;
        } else if (c.peek() == '+' || c.peek() == '-') {
            // The comma expression consumes the plus sign and yields 1, so the cursor moves past
            // either sign.
            const int sign = c.accept('-') ? -1 : (c.accept('+'), 1);
            const auto hours = c.digits(2);
            if (!hours) {
                return std::nullopt;
            }
            int minutes = 0;
            const bool colon = c.accept(':');
            if (colon || c.digitAhead()) {
                const auto m = c.digits(2);
                if (!m) {
                    return std::nullopt;
                }
                minutes = *m;
            }
            if (*hours > 23 || minutes > 59) {
                return std::nullopt;
            }
            hasZone = true;
            // The sign covers hours and minutes together: -03:30 becomes -210.
            offsetMinutes = sign * (*hours * 60 + minutes);
        }
    }
    // Trailing characters make the whole text invalid.
    if (!c.atEnd()) {
        return std::nullopt;
    }
    // The digit counts alone would admit 2023-02-29, hour 24 or second 60; all three are refused
    // here.
    if (!QDate::isValid(f.year, f.month, f.day) || f.hour > 23 || f.minute > 59 || f.second > 59) {
        return std::nullopt;
    }
    parsed.hasZone = hasZone;
    parsed.offsetMinutes = offsetMinutes;
    return parsed;
}

} // namespace

namespace {

// A zoned text is read as UTC fields minus its offset, so 12:00+09:00 becomes 03:00 UTC. Without a
// zone the fields are local time.
std::optional<FieldInstant> instantOf(const ParsedText& parsed) {
    return parsed.hasZone ? instantOfFields(parsed.fields, Qt::UTC, parsed.offsetMinutes)
                          : instantOfFields(parsed.fields, Qt::LocalTime);
}

} // namespace

// A text whose instant does not fit is no date at all: accepting it would hand every later
// conversion a value it cannot hold.
bool DateTime::isValidText(std::string_view text) {
    const auto parsed = parseText(text);
    if (!parsed) {
        return false;
    }
    // Within these years the instant is sure to fit, so a well-formed text is accepted without
    // being converted.
    if (parsed->fields.year >= -kYearsThatAlwaysFit && parsed->fields.year <= kYearsThatAlwaysFit) {
        return true;
    }
    return instantOf(*parsed).has_value();
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    const auto parsed = parseText(text);
    if (!parsed) {
        return std::nullopt;
    }
    const auto instant = instantOf(*parsed);
    if (!instant) {
        return std::nullopt;
    }
    // A zoned text yields a UTC value; the offset it was written with is not kept.
    return fromParts(instant->micros, parsed->hasZone, instant->skippedOffset);
}

DateTime::Fields DateTime::fields() const {
    const std::int64_t seconds = floorDiv(micros_, kMicrosPerSecond);
    const bool skipped = skippedOffset_ != kNotSkipped;
    std::optional<int> offset;
    if (utc_) {
        offset = 0;
    } else if (skipped) {
        offset = skippedOffset_;
    } else {
        // May be empty, in which case the Qt conversion below supplies the fields.
        offset = LocalOffsetCache::forThisThread().offsetAtUtc(seconds);
    }
    if (offset) {
        Fields f;
        civilFromSeconds(seconds + *offset, f);
        // The year is known only after the conversion, so it is tested here; outside the
        // arithmetic range the result is discarded and Qt is asked.
        if (isArithmeticYear(f.year)) {
            f.microsecond = int(floorMod(micros_, kMicrosPerSecond));
            return f;
        }
    }
    // For skipped fields the stored offset is added and the sum read as UTC, which stops Qt from
    // applying the local zone a second time.
    const QDateTime dt = utc_      ? utcDateTime(micros_)
                         : skipped ? QDateTime::fromSecsSinceEpoch(seconds + skippedOffset_, Qt::UTC)
                                   : localDateTime(micros_);
    const QDate d = dt.date();
    const QTime t = dt.time();
    Fields f;
    f.year = d.year();
    f.month = d.month();
    f.day = d.day();
    f.hour = t.hour();
    f.minute = t.minute();
    f.second = t.second();
    // Taken from the stored count because the Qt values were cut to milliseconds or seconds.
    f.microsecond = int(floorMod(micros_, kMicrosPerSecond));
    return f;
}

std::string DateTime::toIsoString() const {
    const Fields f = fields();
    char year[16];
    if (f.year >= 0 && f.year <= 9999) {
        std::snprintf(year, sizeof year, "%04d", f.year);
    } else {
        // Years beyond four digits take the signed six-digit form that parseYear expects: 12024
        // becomes +012024 and -5 becomes -000005.
        std::snprintf(year, sizeof year, "%c%06d", f.year < 0 ? '-' : '+', f.year < 0 ? -f.year : f.year);
    }
    char buffer[64];
    const int millis = f.microsecond / 1000;
    const int micros = f.microsecond % 1000;
    int n = std::snprintf(buffer, sizeof buffer, "%s-%02d-%02dT%02d:%02d:%02d.%03d", year, f.month, f.day,
                          f.hour, f.minute, f.second, millis);
    // Three more digits appear only when needed: 123,000 microseconds print as .123 and 123,456 as
    // .123456.
    if (micros != 0) {
        n += std::snprintf(buffer + n, sizeof buffer - std::size_t(n), "%03d", micros);
    }
    std::string result(buffer, std::size_t(n));
    // A local time gets no suffix, so parsing the text reads it in the zone then in force.
    if (utc_) {
        result += 'Z';
    }
    return result;
}

QString microsecondIdentifier(const DateTime& time) {
    // The decimal count itself, so two times with the same microsecond give the same identifier,
    // whether UTC or local.
    return QString::number(time.microsecondsSinceEpoch());
}

} // namespace notara
