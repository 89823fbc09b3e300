#include "model/json.h"

#include "model/errors.h"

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

} // namespace

Json parseJson(std::string_view text) {
    if (nestsTooDeep(text)) {
        throw FormatError("JSON is nested too deeply.");
    }
    try {
        return Json::parse(text.begin(), text.end());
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
