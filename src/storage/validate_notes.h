#pragma once

#include "model/json.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace notara {

// Checks a list of note payloads. Raises FormatError with the message of the first failing
// payload ("Expected a note list." when the value is not an array). Valid payloads pass unchanged.
void validateNotes(const Json& value);

// The message one payload fails with, leaving out only whether its id repeats an earlier one;
// nullptr when the payload is valid. A payload whose "id" is not a non-empty text fails with the
// same message a repeated id gives, so callers that track ids themselves reproduce validateNotes.
const char* notePayloadProblem(const Json& payload);

inline constexpr const char* kInvalidOrDuplicateNote = "Invalid or duplicate note.";

// Validates a list one payload at a time, in list order, exactly as validateNotes does for the
// whole list, for callers that decode the payloads one by one.
class NoteListValidator {
public:
    // The message of the payload's failure, or nullptr when it is valid.
    const char* check(const Json& payload);
    // The same for a payload already known to pass notePayloadProblem(), given its id.
    const char* checkValid(std::string_view id);
    // Sizes the id table for a list of `count` payloads.
    void reserve(std::size_t count) { seenIds_.reserve(count); }

private:
    std::unordered_set<std::string> seenIds_;
};

} // namespace notara
