#include "model/json.h"
#include "model/json_checkpoint.h"

#include "model/errors.h"

#include <cstddef>
#include <iterator>
#include <limits>

namespace notara {

namespace {

// Documents nest a few levels deep. A hostile file could nest millions of levels, and writing such
// a value back out recurses once per level, so refuse absurd depths before decoding.
constexpr int kMaxJsonDepth = 512;

bool nestsTooDeep(std::string_view text) {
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
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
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

Json parseJson(std::string_view text, const ParseCheckpoint& checkpoint) {
    if (nestsTooDeep(text)) {
        throw FormatError("JSON is nested too deeply.");
    }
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

} // namespace notara
