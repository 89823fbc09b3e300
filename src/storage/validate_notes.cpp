/*
 * Decides whether JSON note payloads have the members and values the program accepts, and words
 * the failure. notePayloadProblem puts one payload through small predicates in a fixed order and
 * returns the first message that applies, or nullptr. NoteListValidator adds the search for
 * repeated ids by remembering those accepted so far, so one instance has to serve a single list
 * from its start. validateNotes drives it over an array and turns the first message into a
 * FormatError. The messages are string literals, so callers never free them.
 */
#include "storage/validate_notes.h"

#include "model/date_time.h"
#include "model/errors.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

namespace notara {

namespace {

bool isText(const Json& value) {
    return value.is_string();
}
// Optional members are read through memberOrNull, so a member holding null is accepted like one
// left out.
bool isNullOrAbsent(const Json& value) {
    return value.is_null();
}

bool isDateTimeText(const Json& value) {
    return value.is_string() && DateTime::isValidText(value.get_ref<const std::string&>());
}

// Style ranges count UTF-16 code units: every UTF-8 sequence is one unit, except four-byte
// sequences, which are surrogate pairs.
// A body of megabytes is validated on every save, so eight bytes are counted at a time: every byte
// but a continuation byte (10xxxxxx) starts a unit, and a lead byte of 11110xxx starts two.
std::int64_t utf16Length(const std::string& utf8) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::size_t n = utf8.size();
    std::int64_t units = 0;
    std::size_t i = 0;
    // Each byte is classified by its own bits, so neither byte order nor a sequence split between
    // two words matters. For "a한😀", 1 + 3 + 4 bytes fill one word with five continuation bytes and
    // one four-byte lead: 8 - 5 + 1 = 4 units.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, utf8.data() + i, 8);
        // Bit 7 of each byte, moved there from bits 6, 5 and 4 by the shifts; a shift's carry into
        // the next byte lands below bit 7 and is masked away.
        const std::uint64_t continuation = word & ~(word << 1) & kHighBits;
        const std::uint64_t fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & kHighBits;
        units += 8 - std::popcount(continuation) + std::popcount(fourByteLead);
    }
    // The last zero to seven bytes follow the same rule singly. Both loops must agree, or a length
    // would depend on where a character falls.
    for (; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

bool isTextArray(const Json& value) {
    if (!value.is_array()) {
        return false;
    }
    for (const Json& element : value) {
        if (!element.is_string()) {
            return false;
        }
    }
    return true;
}

bool isNonEmptyText(const Json& value) {
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

bool hasValidShape(const Json& payload) {
    return isNonEmptyText(memberOrNull(payload, "id")) && isText(memberOrNull(payload, "title")) &&
           isText(memberOrNull(payload, "body")) && isText(memberOrNull(payload, "folder")) &&
           isJsonInteger(memberOrNull(payload, "colorValue")) && isTextArray(memberOrNull(payload, "tags"));
}

bool isVersionOne(const Json& value) {
    // Accepts 1 and also 1.0, which JSON parsing yields as a floating-point number; a text "1"
    // fails both tests.
    if (value.is_number_integer()) {
        return integerValue(value) == std::int64_t(1);
    }
    return value.is_number_float() && value.get<double>() == 1.0;
}

bool hasValidStyleRanges(const Json& ranges, const std::string& body) {
    std::int64_t previousEnd = 0;
    // -1 means not measured yet: the body is counted at the first range with three integers, so an
    // empty range list costs no scan.
    std::int64_t bodyLength = -1;
    for (const Json& range : ranges) {
        if (!range.is_object()) {
            return false;
        }
        const auto start = integerValue(memberOrNull(range, "start"));
        const auto end = integerValue(memberOrNull(range, "end"));
        const auto mask = integerValue(memberOrNull(range, "mask"));
        if (!start || !end || !mask) {
            return false;
        }
        const std::int64_t s = *start;
        const std::int64_t e = *end;
        const std::int64_t m = *mask;
        if (bodyLength < 0) {
            bodyLength = utf16Length(body);
        }
        // Ranges must be in order, non-empty and inside the body, though they may touch. For a
        // body of 5 units, 0-2 then 2-5 passes, while 0-3 then 2-5 fails because 2 < 3. As
        // previousEnd begins at 0, this also rejects a negative start. The mask must set at least
        // one of the low four bits and nothing above them.
        if (s < previousEnd || e <= s || e > bodyLength || m < 1 || m > 15) {
            return false;
        }
        previousEnd = e;
    }
    return true;
}

bool isValidChecklistItem(const Json& item, std::unordered_set<std::string>& seenIds) {
    if (!item.is_object()) {
        return false;
    }
    const Json& id = memberOrNull(item, "id");
    // The order matters: the id is known to be text before it is copied out, and inserting it is
    // itself the test for a repeat.
    return isNonEmptyText(id) && seenIds.insert(id.get<std::string>()).second &&
           isText(memberOrNull(item, "text")) && memberOrNull(item, "isChecked").is_boolean();
}

} // namespace

const char* notePayloadProblem(const Json& payload) {
    // Must come first: later steps take "body" and "id" as strings without asking again.
    if (!payload.is_object() || !hasValidShape(payload)) {
        return kInvalidOrDuplicateNote;
    }
    if (!isDateTimeText(memberOrNull(payload, "createdAt"))) {
        return "Invalid createdAt.";
    }
    if (!isDateTimeText(memberOrNull(payload, "updatedAt"))) {
        return "Invalid updatedAt.";
    }
    const Json& deletedAt = memberOrNull(payload, "deletedAt");
    if (!isNullOrAbsent(deletedAt) && !isDateTimeText(deletedAt)) {
        return "Invalid deletion date.";
    }
    static constexpr std::pair<const char*, const char*> kFlags[] = {
        {"isFavorite", "Invalid isFavorite."},
        {"isPinned", "Invalid isPinned."},
        {"hasAutomaticTitle", "Invalid hasAutomaticTitle."},
    };
    for (const auto& [key, message] : kFlags) {
        const Json& flag = memberOrNull(payload, key);
        if (!isNullOrAbsent(flag) && !flag.is_boolean()) {
            return message;
        }
    }
    const Json& darkColor = memberOrNull(payload, "darkColorValue");
    if (!isNullOrAbsent(darkColor) && !isJsonInteger(darkColor)) {
        return "Invalid dark color.";
    }
    const Json& version = memberOrNull(payload, "bodyFormatVersion");
    // Without a version, bodyStyles is not looked at; with one, it must be an array, though it may
    // be empty.
    if (!isNullOrAbsent(version)) {
        const Json& ranges = memberOrNull(payload, "bodyStyles");
        if (!isVersionOne(version) || !ranges.is_array()) {
            return "Unsupported body formatting.";
        }
        if (!hasValidStyleRanges(ranges, memberOrNull(payload, "body").get_ref<const std::string&>())) {
            return "Invalid body style range.";
        }
    }
    const Json& checklist = memberOrNull(payload, "checklistItems");
    if (!isNullOrAbsent(checklist)) {
        if (!checklist.is_array()) {
            return "Invalid checklist.";
        }
        // Created anew for each payload, so checklist ids need to be unique only within their own
        // note.
        std::unordered_set<std::string> seenIds;
        for (const Json& item : checklist) {
            if (!isValidChecklistItem(item, seenIds)) {
                return "Invalid checklist item.";
            }
        }
    }
    return nullptr;
}

const char* NoteListValidator::check(const Json& payload) {
    if (const char* problem = notePayloadProblem(payload)) {
        // A repeated id is caught by the very first check, before anything else is looked at.
        const Json& id = memberOrNull(payload, "id");
        // Only looks the id up, so a failing payload leaves seenIds_ unchanged. A second note "a"
        // with a bad createdAt reports the duplicate, not the date.
        const bool repeated = id.is_string() && seenIds_.contains(id.get_ref<const std::string&>());
        return repeated ? kInvalidOrDuplicateNote : problem;
    }
    // The payload has passed, so "id" exists and is non-empty text, as this const lookup requires.
    if (!seenIds_.insert(payload["id"].get<std::string>()).second) {
        return kInvalidOrDuplicateNote;
    }
    return nullptr;
}

const char* NoteListValidator::checkValid(std::string_view id) {
    // Copies the id into the set, so the view may end after the call. Sharing seenIds_ with
    // check() lets one list mix both calls.
    return seenIds_.emplace(id).second ? nullptr : kInvalidOrDuplicateNote;
}

void validateNotes(const Json& value) {
    if (!value.is_array()) {
        throw FormatError("Expected a note list.");
    }
    NoteListValidator validator;
    for (const Json& payload : value) {
        if (const char* problem = validator.check(payload)) {
            throw FormatError(problem);
        }
    }
}

} // namespace notara
