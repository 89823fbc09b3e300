// Payload validation: the list validator, the one-by-one validator and the per-payload check agree,
// and every valid payload converts to a note whose JSON is valid again.

#include "fuzz_support.h"
#include "model/errors.h"
#include "model/note.h"
#include "storage/validate_notes.h"

#include <cstring>
#include <string>

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = fuzz::parsed(fuzz::textOf(data, size));
    if (!value) {
        return 0;
    }
    std::string listMessage;
    try {
        validateNotes(*value);
    } catch (const FormatError& error) {
        listMessage = error.what();
    }
    if (!value->is_array()) {
        // A value that is no list has one fixed message and nothing to walk, so the run ends here.
        FUZZ_CHECK(listMessage == "Expected a note list.");
        return 0;
    }
    NoteListValidator validator;
    std::string firstProblem;
    for (const Json& payload : *value) {
        const char* problem = validator.check(payload);
        if (problem != nullptr) {
            // validateNotes reports a single message, so the walk stops at its first problem to
            // have the matching one to compare.
            firstProblem = problem;
            break;
        }
        FUZZ_CHECK(notePayloadProblem(payload) == nullptr);
        try {
            const Note note = Note::fromJson(payload, fuzz::fixedClock());
            FUZZ_CHECK(notePayloadProblem(note.toJson()) == nullptr);
        } catch (const FormatError& error) {
            // Conversion may still refuse a payload that passed the checks, but for markup nesting
            // alone; a FormatError with another message fails the run.
            FUZZ_CHECK(std::strcmp(error.what(), "Legacy formatting is too deeply nested.") == 0);
        }
    }
    // Two empty strings mean that both sides accepted the list.
    FUZZ_CHECK(firstProblem == listMessage);
    return 0;
}
