// Backup parsing and the restore conversion: a document that parses holds the notes a decoding of
// the whole text holds, and converts to notes and settings whose new backup parses back to the
// same notes and settings.

#include "fuzz_support.h"
#include "model/app_settings.h"
#include "model/errors.h"
#include "model/note.h"
#include "storage/backup_files.h"

#include <vector>

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<NotaraBackup> backup;
    try {
        backup = NotaraBackup::parse(fuzz::textOf(data, size));
    } catch (const FormatError&) {
        return 0;
    }
    FUZZ_CHECK(backup->notes.is_array());
    // The reader, which decodes one note at a time, gives the notes decoding the whole text gives.
    const Json tree = parseJson(fuzz::textOf(data, size));
    FUZZ_CHECK((tree.is_array() ? tree : memberOrNull(tree, "notes")) == backup->notes);
    std::vector<Note> notes;
    AppSettings settings;
    try {
        for (const Json& payload : backup->notes) {
            notes.push_back(Note::fromJson(payload, fuzz::fixedClock()));
        }
        if (backup->settings) {
            settings = AppSettings::fromJson(*backup->settings);
        }
    } catch (const FormatError&) {
        return 0; // a restore refuses such a backup before anything changes
    }
    Json payloads = Json::array();
    for (const Note& note : notes) {
        payloads.push_back(note.toJson());
    }
    const Json document = createBackup(payloads, settings.toJson(), fuzz::fixedClock());
    const NotaraBackup again = NotaraBackup::parse(document.dump(2));
    FUZZ_CHECK(again.notes == payloads);
    FUZZ_CHECK(again.settings == settings.toJson());
    return 0;
}
