/*
 * Decides whether a payload's text is already what saving would write, so that it can be kept as
 * it is. The parsed value is checked first: keys in order, types, and dates, ranges, tags and
 * items in the form the writer gives them. Then the text itself is scanned for spellings that
 * parsing hides, such as white space, other escapes or number forms. The scan also counts members,
 * and comparing that count with the one expected from the value exposes repeated keys; the
 * expected count is right only because the value checks have already fixed the shape of each
 * object.
 */
#include "model/payload_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace notara {

namespace {

constexpr const auto& kPayloadKeys = kStoredNoteKeys;
// The order counts: hasKeys compares by position, and hasCanonicalRanges takes the first member as
// the start and the last as the mask.
constexpr std::array<std::string_view, 3> kRangeKeys = {"start", "end", "mask"};
constexpr std::array<std::string_view, 3> kItemKeys = {"id", "text", "isChecked"};

// Upper-case digits are refused on purpose, since the writer uses lower case.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

// Whether writing the value read from `text` compactly gives `text` again, leaving aside members
// that a repeated key would merge: no white space, strings escaped exactly as the writer escapes
// them, integers only, in their shortest form. Counts the members of every object on the way.
bool isCompactForm(std::string_view text, std::size_t& members) {
    // The scan looks at spelling, not at nesting or the placing of commas, so it relies on the
    // text having been parsed already.
    const std::size_t n = text.size();
    bool inString = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '"') {
                inString = false;
            } else if (c == '\\') {
                // An escape is passed over whole, so the quote in \" does not end the string: the
                // length is 2, i moves by 1, and the loop's own step clears the quote.
                const std::size_t length = writerEscapeLength(text.substr(i));
                if (length == 0) {
                    return false;
                }
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case ':':
            // Outside strings a colon appears exactly once per member; those inside strings never
            // get here.
            ++members;
            break;
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
            break;
        case 't':
            // At the end of the text substr gives a shorter piece, which compares unequal, so a
            // cut-off word fails without reading past the end.
            if (text.substr(i, 4) != "true") {
                return false;
            }
            i += 3;
            break;
        case 'f':
            if (text.substr(i, 5) != "false") {
                return false;
            }
            i += 4;
            break;
        case 'n':
            if (text.substr(i, 4) != "null") {
                return false;
            }
            i += 3;
            break;
        default: {
            // White space lands here as well and fails for not being a digit.
            const bool negative = c == '-';
            std::size_t j = negative ? i + 1 : i;
            if (j >= n || text[j] < '0' || text[j] > '9') {
                return false;
            }
            // "-0" reads as the integer 0, which is written "0".
            if (text[j] == '0' && negative) {
                return false;
            }
            const std::size_t first = j;
            while (j < n && text[j] >= '0' && text[j] <= '9') {
                ++j;
            }
            // Refuses leading zeros such as "007" and the forms "1.5" and "1e3"; a single "0"
            // passes.
            if ((text[first] == '0' && j - first > 1) ||
                (j < n && (text[j] == '.' || text[j] == 'e' || text[j] == 'E'))) {
                return false;
            }
            // Stops on the last digit, as the loop's step then moves to the character after the
            // number.
            i = j - 1;
            break;
        }
        }
    }
    return !inString;
}

// The size is compared first, which keeps keys[index] in bounds below.
bool hasKeys(const Json& object, std::span<const std::string_view> keys) {
    if (!object.is_object() || object.size() != keys.size()) {
        return false;
    }
    std::size_t index = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++index) {
        if (it.key() != keys[index]) {
            return false;
        }
    }
    return true;
}

// The same instant spelled another way fails, because toJson would write the toIsoString form.
bool isDateText(const Json& value, const DateTime& date) {
    return value.is_string() && value.get_ref<const std::string&>() == date.toIsoString();
}

// The ranges as StyledBody::rangesJson writes them back: maximal runs, so no two touching ranges
// share a mask. Validation has already put them in order, inside the body, with masks 1 to 15.
bool hasCanonicalRanges(const Json& ranges) {
    if (!ranges.is_array()) {
        return false;
    }
    std::optional<std::int64_t> previousEnd;
    std::optional<std::int64_t> previousMask;
    for (const Json& range : ranges) {
        if (!hasKeys(range, kRangeKeys)) {
            return false;
        }
        const auto start = integerValue(range.front());
        const auto mask = integerValue(range.back());
        // A range 0 to 3 with mask 1 followed by 3 to 5 with mask 1 fails, as it would be written
        // as one range 0 to 5; with mask 2 on the second, both stand. The first range has no
        // previous end, which never equals a start.
        if (!start || !mask || (previousEnd == start && previousMask == mask)) {
            return false;
        }
        previousEnd = integerValue(range["end"]);
        previousMask = mask;
    }
    return true;
}

bool hasCanonicalItems(const Json& items) {
    if (!items.is_array()) {
        return false;
    }
    for (const Json& item : items) {
        if (!hasKeys(item, kItemKeys)) {
            return false;
        }
        auto it = item.begin();
        // Steps through id, text and isChecked in the order hasKeys confirmed; && runs left to
        // right, so each test sees its own member.
        const bool typed = it->is_string() && (++it)->is_string() && (++it)->is_boolean();
        if (!typed) {
            return false;
        }
    }
    return true;
}

// Note::fromJson drops empty tags and turns other values into text, so either would be written
// back differently.
bool hasNonEmptyTexts(const Json& tags) {
    if (!tags.is_array()) {
        return false;
    }
    for (const Json& tag : tags) {
        if (!tag.is_string() || tag.get_ref<const std::string&>().empty()) {
            return false;
        }
    }
    return true;
}

// The type test refuses 1.0, which would be written back as 1.
bool isOne(const Json& value) {
    return value.is_number_integer() && integerValue(value) == std::int64_t(1);
}

} // namespace

std::size_t writerEscapeLength(std::string_view rest) {
    if (rest.size() < 2) {
        return 0;
    }
    switch (rest[1]) {
    case '"':
    case '\\':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
        return 2;
    case 'u': {
        if (rest.size() < 6 || rest[2] != '0' || rest[3] != '0' || (rest[4] != '0' && rest[4] != '1') ||
            !isHexDigit(rest[5])) {
            return 0;
        }
        // Control characters with a short escape are written with it.
        const int value = hexValue(rest[4]) * 16 + hexValue(rest[5]);
        const bool hasShortEscape =
            value == 0x08 || value == 0x09 || value == 0x0A || value == 0x0C || value == 0x0D;
        return hasShortEscape ? 0 : 6;
    }
    default:
        return 0;
    }
}

bool isCanonicalPayloadText(std::string_view text, const Json& payload, const Note& note) {
    // Has to come first: the lookups below are on a constant value and need each key to be
    // present.
    if (!hasKeys(payload, kPayloadKeys)) {
        return false;
    }
    const Json& ranges = payload["bodyStyles"];
    const Json& items = payload["checklistItems"];
    const Json& deletedAt = payload["deletedAt"];
    // A null deletedAt must go with a note that has no deletion date. A text that could not be
    // read as a date leaves the note without one and fails, since null would be written in its
    // place.
    const bool sameValue =
        payload["id"].is_string() && payload["title"].is_string() && payload["body"].is_string() &&
        isOne(payload["bodyFormatVersion"]) && hasCanonicalRanges(ranges) && payload["folder"].is_string() &&
        hasNonEmptyTexts(payload["tags"]) && hasCanonicalItems(items) &&
        isJsonInteger(payload["colorValue"]) && isDateText(payload["createdAt"], note.createdAt) &&
        isDateText(payload["updatedAt"], note.updatedAt) && payload["isFavorite"].is_boolean() &&
        payload["isPinned"].is_boolean() && payload["hasAutomaticTitle"].is_boolean() &&
        (deletedAt.is_null() ? !note.deletedAt : note.deletedAt && isDateText(deletedAt, *note.deletedAt)) &&
        isJsonInteger(payload["darkColorValue"]);
    if (!sameValue) {
        return false;
    }
    // A repeated key leaves fewer members in the value than in the text.
    std::size_t members = 0;
    // With two ranges and one checklist item, 16 + 3 * 2 + 3 * 1 = 25 members are expected. If the
    // text gives "id" twice, the scan counts 26 and the text is refused.
    return isCompactForm(text, members) &&
           members == kPayloadKeys.size() + kRangeKeys.size() * ranges.size() + kItemKeys.size() * items.size();
}

} // namespace notara
