#pragma once

#include <QString>

#include <compare>
#include <cstdint>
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
    // the instant does not fit in 64 bits of microseconds since the epoch.
    static DateTime fromLocalFields(const Fields& fields);
    static DateTime fromUtcFields(const Fields& fields);

    // Reads the ISO-8601 forms stored data uses: a date with or without dashes, optionally a time
    // after "T" or a space (minutes, seconds and a fraction optional), optionally "Z" or an offset
    // of +hh, +hhmm or +hh:mm. A text with a zone designator gives a UTC value. Anything else, any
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

    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(micros_, false); }

    // "YYYY-MM-DDTHH:MM:SS.mmm", then three more digits only when the microseconds are not zero,
    // then "Z" for a UTC value.
    std::string toIsoString() const;
    QString toIsoQString() const { return QString::fromLatin1(toIsoString().c_str()); }

    // Equal when they denote the same instant in the same kind of zone.
    bool operator==(const DateTime& other) const = default;
    // Ordered by instant only.
    bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
    bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }

private:
    std::int64_t micros_ = 0;
    bool utc_ = false;
};

// The current time in microseconds since the epoch as a decimal text: the identifier form of
// notes and checklist items that the program makes.
QString microsecondIdentifier(const DateTime& time);

} // namespace notara
