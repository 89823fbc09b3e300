// Note and AppSettings from JSON: whatever a conversion accepts, its JSON converts again to the
// identical text; a payload that passed validation never fails on a type, and its note's JSON
// passes validation again. A stored text that isCanonicalPayloadText confirms is exactly what
// saving its note writes, and a text read straight into a note (readStoredNoteText)
// is one of those and gives the very note the general path gives.

#include "fuzz_support.h"
#include "model/app_settings.h"
#include "model/errors.h"
#include "model/note.h"
#include "model/payload_text.h"
#include "storage/stored_note_reader.h"
#include "storage/validate_notes.h"

#include <cstring>

using namespace notara;

namespace {

void noteRoundTrip(std::string_view storedText, const Json& payload,
                   const std::optional<StoredNoteText>& readStraight) {
    const bool valid = notePayloadProblem(payload) == nullptr;
    FUZZ_CHECK(!readStraight || valid);
    std::optional<Note> note;
    try {
        note = Note::fromJson(payload, fuzz::fixedClock());
    } catch (const FormatError& error) {
        // Only the conversion of the older markup may still fail for a valid payload.
        FUZZ_CHECK(!readStraight);
        FUZZ_CHECK(!valid || std::strcmp(error.what(), "Legacy formatting is too deeply nested.") == 0);
        return;
    }
    const Json first = note->toJson();
    const std::string text = compactJson(first);
    const bool canonical = valid && isCanonicalPayloadText(storedText, payload, *note);
    if (canonical) {
        FUZZ_CHECK(storedText == text);
    }
    if (readStraight) {
        FUZZ_CHECK(canonical);
        FUZZ_CHECK(readStraight->note == *note);
        FUZZ_CHECK(readStraight->id == memberOrNull(payload, "id").get_ref<const std::string&>());
    }
    const Note again = Note::fromJson(first, fuzz::fixedClock());
    FUZZ_CHECK(compactJson(again.toJson()) == text);
    FUZZ_CHECK(again == *note);
    if (valid) {
        FUZZ_CHECK(notePayloadProblem(first) == nullptr);
    }
}

void settingsRoundTrip(const Json& object) {
    std::optional<AppSettings> settings;
    try {
        settings = AppSettings::fromJson(object);
    } catch (const FormatError&) {
        return;
    }
    const std::string text = compactJson(settings->toJson());
    FUZZ_CHECK(compactJson(AppSettings::fromJson(settings->toJson()).toJson()) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const std::optional<StoredNoteText> readStraight = readStoredNoteText(text);
    const auto value = fuzz::parsed(text);
    if (!value) {
        FUZZ_CHECK(!readStraight);
        return 0;
    }
    noteRoundTrip(text, *value, readStraight);
    settingsRoundTrip(*value);
    return 0;
}
