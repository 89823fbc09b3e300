#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notara {

// Stored JSON keeps member order and tells integers from floating point, so every document the
// program reads or writes goes through ordered_json.
using Json = nlohmann::ordered_json;

// Compact text of a value: no white space, UTF-8, control characters as lowercase \u00xx.
inline std::string compactJson(const Json& value) {
    return value.dump();
}

// Parses UTF-8 JSON text. Raises FormatError on malformed JSON or malformed UTF-8.
Json parseJson(std::string_view text);

inline QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
inline std::string toUtf8(const QString& text) {
    return text.toStdString();
}

// "Integer" in stored data means a JSON number written without fraction or exponent.
inline bool isJsonInteger(const Json& value) {
    return value.is_number_integer();
}

// The member of an object, or a null value when it is absent.
const Json& memberOrNull(const Json& object, const char* key);

// An integer JSON number (stored signed or unsigned) as a 64-bit integer; nothing for any other value.
std::optional<std::int64_t> integerValue(const Json& value);

// Typed members of stored objects: nothing when the member is absent or null, its value when it has
// the expected JSON type, and FormatError(errorPrefix + key + ".") for a value of any other type.
std::optional<QString> textMember(const Json& object, const char* key, std::string_view errorPrefix);
std::optional<bool> boolMember(const Json& object, const char* key, std::string_view errorPrefix);
std::optional<std::int64_t> integerMember(const Json& object, const char* key, std::string_view errorPrefix);
[[noreturn]] void throwWrongType(const char* key, std::string_view errorPrefix);

} // namespace notara
