#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace notara {

// A point in time with microsecond resolution, either local (fields from the system time zone)
// or UTC. QDateTime holds milliseconds only, which is too coarse for note times.
class DateTime {
public:
    struct Fields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int microsecond = 0;
    };

    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(std::int64_t microseconds, bool isUtc = false);
    // Builds a local date-time from its fields in the system time zone. Both raise FormatError when
    // the instant does not fit in 64 bits of microseconds since the epoch. Local fields in a gap of
    // the zone give the instant shifted forward by the gap, and fields() gives them back unchanged.
    static DateTime fromLocalFields(const Fields& fields);
    static DateTime fromUtcFields(const Fields& fields);
    // Either of the two, without raising: nothing where they would raise.
    static std::optional<DateTime> fromFields(const Fields& fields, bool isUtc);

    // Reads the ISO-8601 forms stored data uses: a date with or without dashes, optionally a time
    // after "T" or a space (minutes, seconds and a fraction optional), optionally "Z" or an offset
    // of +hh, +hhmm or +hh:mm. A text with a zone designator gives a UTC value; one without gives a
    // local value as fromLocalFields() does, also for a time the zone skipped. Anything else, any
    // field out of range, and an instant that does not fit in 64 bits of microseconds (years beyond
    // about 292,000 either side of 1970) give nothing.
    static std::optional<DateTime> parse(std::string_view text);
    static std::optional<DateTime> parse(const QString& text);
    static std::optional<DateTime> parse(const char* text) { return parse(std::string_view(text)); }
    // Whether parse() would accept the text, without converting it to an instant.
    static bool isValidText(std::string_view text);

    std::int64_t microsecondsSinceEpoch() const { return micros_; }
    bool isUtc() const { return utc_; }

    // The calendar fields in this value's own zone (local or UTC).
    Fields fields() const;

    DateTime toLocal() const { return utc_ ? fromMicrosecondsSinceEpoch(micros_, false) : *this; }

    // "YYYY-MM-DDTHH:MM:SS.mmm", then three more digits only when the microseconds are not zero,
    // then "Z" for a UTC value.
    std::string toIsoString() const;
    QString toIsoQString() const { return QString::fromLatin1(toIsoString().c_str()); }

    // Equal when they denote the same instant in the same kind of zone and read the same.
    bool operator==(const DateTime& other) const = default;
    // Ordered by instant only.
    bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
    bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }

private:
    static DateTime fromParts(std::int64_t microseconds, bool isUtc,
                              std::optional<std::int32_t> skippedOffset);

    static constexpr std::int32_t kNotSkipped = std::numeric_limits<std::int32_t>::min();

    std::int64_t micros_ = 0;
    bool utc_ = false;
    // For local fields the clock skipped when it was put forward (a time made in another zone, or
    // before the rules changed), the offset from UTC that reads the instant as those fields again.
    // The instant lies past the gap, shifted forward by the gap's length, which orders it among
    // other times; the value keeps reading and writing as the fields it was made from, so a
    // stored date is never rewritten merely by being read in a zone that has no such time.
    std::int32_t skippedOffset_ = kNotSkipped;
};

// The current time in microseconds since the epoch as a decimal text: the identifier form of
// notes and checklist items that the program makes.
QString microsecondIdentifier(const DateTime& time);

} // namespace notara
