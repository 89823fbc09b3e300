#include "storage/stored_note_reader.h"

#include "model/payload_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace notara {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

constexpr std::uint64_t hasZeroByte(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighBits;
}

// Whether any of eight bytes needs a closer look inside a string: a quote, a backslash, a control
// character or a byte of a multi-byte UTF-8 sequence. Exact for "any", which is all it is asked.
constexpr bool hasSpecialByte(std::uint64_t word) {
    const std::uint64_t below0x20 = (word - kOnes * 0x20) & ~word & kHighBits;
    return (hasZeroByte(word ^ (kOnes * '"')) | hasZeroByte(word ^ (kOnes * '\\')) | below0x20 |
            (word & kHighBits)) != 0;
}

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `p` (RFC 3629, as the JSON reader accepts it), or
// 0 for a malformed one: overlong forms, surrogates and code points above U+10FFFF.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    const std::size_t available = std::size_t(end - p);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return available >= 2 && isContinuation(p[1]) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return available >= 3 && isContinuation(p[1], low, high) && isContinuation(p[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return available >= 4 && isContinuation(p[1], low, high) && isContinuation(p[2]) &&
                       isContinuation(p[3])
                   ? 4
                   : 0;
    }
    return 0;
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// A string member as it stands between its quotes.
struct RawText {
    std::string_view raw;
    bool escaped = false;
};

class Reader {
public:
    explicit Reader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    const char* position() const { return reinterpret_cast<const char*>(p_); }
    bool atEnd() const { return p_ == end_; }

    bool literal(std::string_view expected) {
        if (std::size_t(end_ - p_) < expected.size() ||
            std::memcmp(p_, expected.data(), expected.size()) != 0) {
            return false;
        }
        p_ += expected.size();
        return true;
    }

    bool skip(char c) {
        if (p_ != end_ && *p_ == static_cast<unsigned char>(c)) {
            ++p_;
            return true;
        }
        return false;
    }

    // A string escaped exactly as the writer escapes: raw UTF-8, the short escapes, and \u00xx in
    // lower case for the other control characters only.
    bool string(RawText& out) {
        if (!skip('"')) {
            return false;
        }
        const unsigned char* const start = p_;
        bool escaped = false;
        while (true) {
            while (end_ - p_ >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p_, sizeof word);
                if (hasSpecialByte(word)) {
                    break;
                }
                p_ += 8;
            }
            if (p_ == end_) {
                return false;
            }
            const unsigned char c = *p_;
            if (c == '"') {
                out.raw = std::string_view(reinterpret_cast<const char*>(start), std::size_t(p_ - start));
                out.escaped = escaped;
                ++p_;
                return true;
            }
            if (c == '\\') {
                escaped = true;
                if (!escape()) {
                    return false;
                }
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else {
                const std::size_t length = utf8SequenceLength(p_, end_);
                if (length == 0) {
                    return false;
                }
                p_ += length;
            }
        }
    }

    // An integer in its shortest form that fits in 64 bits, as the general path reads integers.
    bool integer(std::int64_t& out) {
        const bool negative = skip('-');
        if (p_ == end_ || *p_ < '0' || *p_ > '9') {
            return false;
        }
        if (*p_ == '0') {
            ++p_;
            out = 0;
            // "-0" and leading zeros are not how the writer puts an integer.
            return !negative && (p_ == end_ || *p_ < '0' || *p_ > '9');
        }
        // Nineteen digits always fit in 64 unsigned bits; more never fit in 64 signed ones.
        std::uint64_t value = 0;
        int digits = 0;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
            if (++digits > 19) {
                return false;
            }
            value = value * 10 + std::uint64_t(*p_ - '0');
            ++p_;
        }
        constexpr std::uint64_t kLargest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        if (value > kLargest + (negative ? 1 : 0)) {
            return false;
        }
        out = negative ? std::int64_t(0 - value) : std::int64_t(value);
        return true;
    }

    bool boolean(bool& out) {
        if (literal("true")) {
            out = true;
            return true;
        }
        if (literal("false")) {
            out = false;
            return true;
        }
        return false;
    }

private:
    bool escape() {
        const std::size_t length =
            writerEscapeLength(std::string_view(reinterpret_cast<const char*>(p_), std::size_t(end_ - p_)));
        p_ += length;
        return length != 0;
    }

    const unsigned char* p_;
    const unsigned char* end_;
};

// The bytes a string stands for; `raw` passed Reader::string, so every escape in it is well formed.
// The runs between escapes are copied whole: a body is mostly such runs, split by line breaks.
std::string unescaped(std::string_view raw) {
    std::string bytes;
    bytes.reserve(raw.size());
    std::size_t i = 0;
    while (true) {
        const std::size_t slash = raw.find('\\', i);
        bytes.append(raw.substr(i, slash == std::string_view::npos ? std::string_view::npos : slash - i));
        if (slash == std::string_view::npos) {
            return bytes;
        }
        i = slash + 1;
        switch (const char kind = raw[i]) {
        case 'b':
            bytes += '\b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'u':
            bytes += char(hexValue(raw[i + 3]) * 16 + hexValue(raw[i + 4]));
            i += 4;
            break;
        default: // '"' and '\\' stand for themselves
            bytes += kind;
            break;
        }
        ++i;
    }
}

// The conversion reserves a code unit per byte; the notes stay in memory for the whole session,
// so a text whose bytes ran longer than its code units (most of all Korean, three bytes to a
// syllable) gives the rest back.
QString fromUtf8(std::string_view bytes) {
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.capacity() - text.size() > 16) {
        text.squeeze();
    }
    return text;
}

QString textOf(const RawText& text, SharedTexts* shared = nullptr) {
    if (!text.escaped) {
        return shared != nullptr ? shared->text(text.raw) : fromUtf8(text.raw);
    }
    return fromUtf8(unescaped(text.raw));
}

bool readText(Reader& reader, QString& out, SharedTexts* shared = nullptr) {
    RawText raw;
    if (!reader.string(raw)) {
        return false;
    }
    out = textOf(raw, shared);
    return true;
}

// The fields of a date text in the one form toIsoString() gives: "YYYY-MM-DDTHH:MM:SS.mmm", three
// more digits only when they are not all zero, a year outside 0..9999 as a sign and six digits,
// and "Z" for a UTC value. Nothing for any other form.
struct WrittenDate {
    DateTime::Fields fields;
    bool utc = false;
};

std::optional<WrittenDate> writtenDateFields(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&text, &at](std::size_t count, int& out) {
        if (text.size() - at < count) {
            return false;
        }
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        at += count;
        out = value;
        return true;
    };
    const auto literal = [&text, &at](char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    };
    WrittenDate date;
    DateTime::Fields& f = date.fields;
    if (literal('-') || literal('+')) {
        const bool negative = text[0] == '-';
        // Years 0 to 9999 are written with four digits and no sign.
        if (!digits(6, f.year) || (negative ? f.year == 0 : f.year <= 9999)) {
            return std::nullopt;
        }
        f.year = negative ? -f.year : f.year;
    } else if (!digits(4, f.year)) {
        return std::nullopt;
    }
    int millis = 0;
    if (!literal('-') || !digits(2, f.month) || !literal('-') || !digits(2, f.day) || !literal('T') ||
        !digits(2, f.hour) || !literal(':') || !digits(2, f.minute) || !literal(':') ||
        !digits(2, f.second) || !literal('.') || !digits(3, millis)) {
        return std::nullopt;
    }
    int micros = 0;
    if (at < text.size() && text[at] != 'Z' && (!digits(3, micros) || micros == 0)) {
        return std::nullopt;
    }
    f.microsecond = millis * 1000 + micros;
    date.utc = literal('Z');
    if (at != text.size()) {
        return std::nullopt;
    }
    return date;
}

// A date exactly as the writer puts the instant it stands for: a text in the written form whose
// instant gives back the very fields it was read from (a local time the clock skipped, say, does
// not), which is what formatting the instant again and comparing the texts would tell.
bool readDate(Reader& reader, DateTime& out) {
    RawText raw;
    if (!reader.string(raw) || raw.escaped) {
        return false;
    }
    const std::optional<WrittenDate> written = writtenDateFields(raw.raw);
    if (!written) {
        return false;
    }
    // The fields as parsing the text would give them, made into the instant directly.
    const std::optional<DateTime> date = DateTime::fromFields(written->fields, written->utc);
    if (!date) {
        return false;
    }
    const DateTime::Fields f = date->fields();
    const DateTime::Fields& w = written->fields;
    if (f.year != w.year || f.month != w.month || f.day != w.day || f.hour != w.hour ||
        f.minute != w.minute || f.second != w.second || f.microsecond != w.microsecond) {
        return false;
    }
    out = *date;
    return true;
}

struct StoredRange {
    std::int64_t start;
    std::int64_t end;
    std::int64_t mask;
};

// Ranges in order inside the body, masks 1 to 15, and maximal: no two touching ranges share a
// mask, or saving would merge them.
bool applyRanges(const std::vector<StoredRange>& ranges, Note& note) {
    const std::int64_t length = note.body.size();
    // A plain body keeps no masks.
    if (ranges.empty()) {
        return true;
    }
    note.bodyStyles.assign(std::size_t(length), StyleMask(0));
    std::int64_t previousEnd = 0;
    std::int64_t previousMask = 0;
    for (const StoredRange& range : ranges) {
        if (range.start < previousEnd || range.end <= range.start || range.end > length || range.mask < 1 ||
            range.mask > 15 || (range.start == previousEnd && range.mask == previousMask)) {
            return false;
        }
        std::fill(note.bodyStyles.begin() + range.start, note.bodyStyles.begin() + range.end,
                  StyleMask(range.mask));
        previousEnd = range.end;
        previousMask = range.mask;
    }
    return true;
}

bool readRanges(Reader& reader, std::vector<StoredRange>& ranges) {
    if (!reader.literal("[")) {
        return false;
    }
    if (reader.skip(']')) {
        return true;
    }
    do {
        StoredRange range{};
        if (!reader.literal(R"({"start":)") || !reader.integer(range.start) ||
            !reader.literal(R"(,"end":)") || !reader.integer(range.end) || !reader.literal(R"(,"mask":)") ||
            !reader.integer(range.mask) || !reader.literal("}")) {
            return false;
        }
        ranges.push_back(range);
    } while (reader.skip(','));
    return reader.literal("]");
}

// Tags are texts, none empty: a load drops empty ones, so a text holding one would be saved
// differently.
bool readTags(Reader& reader, QStringList& tags, SharedTexts* shared) {
    if (!reader.literal("[")) {
        return false;
    }
    if (reader.skip(']')) {
        return true;
    }
    do {
        RawText raw;
        if (!reader.string(raw) || raw.raw.empty()) {
            return false;
        }
        tags.append(textOf(raw, shared));
    } while (reader.skip(','));
    return reader.literal("]");
}

bool hasRepeats(std::vector<std::string_view> ids) {
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

// Items with non-empty ids, distinct within the note.
bool readChecklist(Reader& reader, std::vector<ChecklistItem>& items) {
    if (!reader.literal("[")) {
        return false;
    }
    if (reader.skip(']')) {
        return true;
    }
    std::vector<std::string_view> ids;
    do {
        RawText id;
        ChecklistItem item;
        if (!reader.literal(R"({"id":)") || !reader.string(id) || id.escaped || id.raw.empty() ||
            !reader.literal(R"(,"text":)") || !readText(reader, item.text) ||
            !reader.literal(R"(,"isChecked":)") || !reader.boolean(item.isChecked) || !reader.literal("}")) {
            return false;
        }
        item.id = textOf(id);
        ids.push_back(id.raw);
        items.push_back(std::move(item));
    } while (reader.skip(','));
    return reader.literal("]") && !hasRepeats(std::move(ids));
}

} // namespace

QString SharedTexts::text(std::string_view utf8) {
    if (const auto known = texts_.find(utf8); known != texts_.end()) {
        return known->second;
    }
    QString text = fromUtf8(utf8);
    if (texts_.size() < kMaxTexts) {
        texts_.emplace(std::string(utf8), text);
    }
    return text;
}

std::optional<StoredNoteText> readStoredNoteText(std::string_view text, SharedTexts* shared) {
    Reader reader(text);
    StoredNoteText result;
    Note& note = result.note;
    RawText id;
    std::vector<StoredRange> ranges;
    const bool read =
        reader.literal(R"({"id":)") && reader.string(id) && !id.escaped && !id.raw.empty() &&
        reader.literal(R"(,"title":)") && readText(reader, note.title) && reader.literal(R"(,"body":)") &&
        readText(reader, note.body) && reader.literal(R"(,"bodyFormatVersion":1,"bodyStyles":)") &&
        readRanges(reader, ranges) && applyRanges(ranges, note) && reader.literal(R"(,"folder":)") &&
        readText(reader, note.folder, shared) && reader.literal(R"(,"tags":)") &&
        readTags(reader, note.tags, shared) && reader.literal(R"(,"checklistItems":)") &&
        readChecklist(reader, note.checklistItems) && reader.literal(R"(,"colorValue":)") &&
        reader.integer(note.colorValue) && reader.literal(R"(,"createdAt":)") &&
        readDate(reader, note.createdAt) && reader.literal(R"(,"updatedAt":)") &&
        readDate(reader, note.updatedAt) && reader.literal(R"(,"isFavorite":)") &&
        reader.boolean(note.isFavorite) && reader.literal(R"(,"isPinned":)") &&
        reader.boolean(note.isPinned) && reader.literal(R"(,"hasAutomaticTitle":)") &&
        reader.boolean(note.hasAutomaticTitle) && reader.literal(R"(,"deletedAt":)");
    if (!read) {
        return std::nullopt;
    }
    if (!reader.literal("null")) {
        DateTime deletedAt;
        if (!readDate(reader, deletedAt)) {
            return std::nullopt;
        }
        note.deletedAt = deletedAt;
    }
    if (!reader.literal(R"(,"darkColorValue":)") || !reader.integer(note.darkColorValue) ||
        !reader.literal("}") || !reader.atEnd()) {
        return std::nullopt;
    }
    note.id = textOf(id);
    result.id = id.raw;
    return result;
}

} // namespace notara
