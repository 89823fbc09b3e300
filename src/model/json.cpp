#include "model/json.h"
#include "model/json_checkpoint.h"

#include "model/errors.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>

namespace notara {

namespace {

// Four UTF-16 units at once, to pass over plain ASCII quickly.
constexpr std::uint64_t kAboveAscii = 0xFF80FF80FF80FF80ULL;

std::uint64_t fourUnits(const char16_t* units) {
    std::uint64_t word = 0;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// The length of the UTF-8 form; nothing when the text holds a half of a surrogate pair on its own.
std::optional<std::size_t> utf8Length(const char16_t* units, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count;) {
        if (i + 4 <= count && (fourUnits(units + i) & kAboveAscii) == 0) {
            bytes += 4;
            i += 4;
            continue;
        }
        const char16_t unit = units[i];
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (!QChar::isSurrogate(unit)) {
            bytes += 3;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < count && QChar::isLowSurrogate(units[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            return std::nullopt;
        }
        ++i;
    }
    return bytes;
}

// Encodes units whose surrogates all come in pairs into `out`, which has room for exactly their
// UTF-8 form.
void encodeUtf8(const char16_t* units, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count;) {
        if (i + 4 <= count && (fourUnits(units + i) & kAboveAscii) == 0) {
            for (int k = 0; k < 4; ++k) {
                *out++ = char(units[i + std::size_t(k)]);
            }
            i += 4;
            continue;
        }
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        } else {
            const char32_t code = QChar::surrogateToUcs4(unit, units[i + 1]);
            ++i;
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
        ++i;
    }
}

// Documents nest a few levels deep. A hostile file could nest millions of levels, and writing such
// a value back out recurses once per level, so refuse absurd depths before decoding.
constexpr int kMaxJsonDepth = 512;

// The decoded tree of a document costs far more than its text where the text is dense with small
// values: a list of one-digit numbers takes two bytes a value as text and about 25 times that as a
// tree. Counting the separators and brackets (a quick pass, done with the depth check) bounds the
// tree's size before a byte of it is built. A value costs the reader about this much, its member
// name and its slot in a container included; a text with short values and long strings alike, as
// any document this program writes, stays far below the cap, and small documents never reach it.
constexpr std::size_t kTreeBytesPerValue = 32;
constexpr std::size_t kMaxTreeBytesPerTextByte = 8;
constexpr std::size_t kTreeBytesAlwaysAllowed = std::size_t(16) << 20;

struct TextShape {
    bool tooDeep = false;
    // Commas and opening brackets outside strings: about the number of values, less one.
    std::size_t separators = 0;
};

TextShape shapeOf(std::string_view text) {
    TextShape shape;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == ',') {
            ++shape.separators;
        } else if (c == '[' || c == '{') {
            ++shape.separators;
            if (++depth > kMaxJsonDepth) {
                shape.tooDeep = true;
                return shape;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return shape;
}

bool treeTooLarge(const TextShape& shape, std::size_t textBytes) {
    const std::size_t tree = (shape.separators + 1) * kTreeBytesPerValue;
    return tree > kTreeBytesAlwaysAllowed && tree / kMaxTreeBytesPerTextByte > textBytes;
}

// Hands the text to the JSON reader one byte at a time, as a pointer would, and calls the
// checkpoint each time another stretch of it has been consumed.
class CheckpointIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CheckpointIterator() = default;
    CheckpointIterator(const char* at, const char* begin, const ParseCheckpoint* checkpoint)
        : at_(at), begin_(begin), checkpoint_(checkpoint) {}

    reference operator*() const { return *at_; }
    CheckpointIterator& operator++() {
        ++at_;
        if (--untilCheckpoint_ == 0) {
            untilCheckpoint_ = kParseCheckpointBytes;
            (*checkpoint_)(std::size_t(at_ - begin_));
        }
        return *this;
    }
    CheckpointIterator operator++(int) {
        CheckpointIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CheckpointIterator& a, const CheckpointIterator& b) {
        return a.at_ == b.at_;
    }

private:
    const char* at_ = nullptr;
    const char* begin_ = nullptr;
    const ParseCheckpoint* checkpoint_ = nullptr;
    std::size_t untilCheckpoint_ = kParseCheckpointBytes;
};

} // namespace

Json parseJson(std::string_view text) {
    return parseJson(text, {});
}

static void checkShape(std::string_view text) {
    const TextShape shape = shapeOf(text);
    if (shape.tooDeep) {
        throw FormatError("JSON is nested too deeply.");
    }
    if (treeTooLarge(shape, text.size())) {
        throw FormatError("JSON holds too many values for its size.");
    }
}

void parseJsonEvents(std::string_view text, JsonEvents& events, const ParseCheckpoint& checkpoint) {
    checkShape(text);
    try {
        const char* begin = text.data();
        if (!checkpoint) {
            Json::sax_parse(begin, begin + text.size(), &events);
            return;
        }
        Json::sax_parse(CheckpointIterator(begin, begin, &checkpoint),
                        CheckpointIterator(begin + text.size(), begin, &checkpoint), &events);
    } catch (const Json::exception& error) {
        throw FormatError(error.what());
    }
}

Json parseJson(std::string_view text, const ParseCheckpoint& checkpoint) {
    checkShape(text);
    try {
        if (!checkpoint) {
            return Json::parse(text.begin(), text.end());
        }
        const char* begin = text.data();
        return Json::parse(CheckpointIterator(begin, begin, &checkpoint),
                           CheckpointIterator(begin + text.size(), begin, &checkpoint));
    } catch (const Json::exception& error) {
        throw FormatError(error.what());
    }
}

const Json& memberOrNull(const Json& object, const char* key) {
    static const Json null;
    if (!object.is_object()) {
        return null;
    }
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::optional<std::int64_t> integerValue(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return std::int64_t(unsignedValue);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

void throwWrongType(const char* key, std::string_view errorPrefix) {
    throw FormatError(std::string(errorPrefix) + key + ".");
}

std::optional<QString> textMember(const Json& object, const char* key, std::string_view errorPrefix) {
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throwWrongType(key, errorPrefix);
    }
    return toQString(value.get_ref<const std::string&>());
}

std::optional<bool> boolMember(const Json& object, const char* key, std::string_view errorPrefix) {
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_boolean()) {
        throwWrongType(key, errorPrefix);
    }
    return value.get<bool>();
}

std::optional<std::int64_t> integerMember(const Json& object, const char* key, std::string_view errorPrefix) {
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    const auto integer = integerValue(value);
    if (!integer) {
        throwWrongType(key, errorPrefix);
    }
    return integer;
}

std::string toUtf8(const QString& text) {
    // Measured first and written once into a string of its final size: going through a QByteArray
    // of three bytes per unit costs a long body a block of several times its size, fresh on every
    // save, and a second copy into the string.
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const std::size_t count = std::size_t(text.size());
    const std::optional<std::size_t> bytes = utf8Length(units, count);
    if (!bytes) {
        return text.toStdString();
    }
    std::string result(*bytes, '\0');
    encodeUtf8(units, count, result.data());
    return result;
}

} // namespace notara
