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
// The same bytes as QString::toStdString(): a half of a surrogate pair on its own becomes what Qt
// makes of it.
std::string toUtf8(const QString& text);

// The one reader of integers in stored data. An integer is a JSON number written without fraction
// or exponent whose value fits a signed 64-bit integer; the reader keeps numbers above that range
// as unsigned, and those are refused here rather than wrapped or clamped into another value.
// Nothing for any value that is not such an integer.
std::optional<std::int64_t> integerValue(const Json& value);

inline bool isJsonInteger(const Json& value) {
    return integerValue(value).has_value();
}

// The member of an object, or a null value when it is absent.
const Json& memberOrNull(const Json& object, const char* key);

// Typed members of stored objects: nothing when the member is absent or null, its value when it has
// the expected JSON type, and FormatError(errorPrefix + key + ".") for a value of any other type.
std::optional<QString> textMember(const Json& object, const char* key, std::string_view errorPrefix);
std::optional<bool> boolMember(const Json& object, const char* key, std::string_view errorPrefix);
std::optional<std::int64_t> integerMember(const Json& object, const char* key, std::string_view errorPrefix);
[[noreturn]] void throwWrongType(const char* key, std::string_view errorPrefix);

} // namespace notara
