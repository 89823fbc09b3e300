// The reader of other PCs' sync files and of the names in a sync folder. Whatever the bytes, a file
// reads as nothing or as content whose every id is plain hex and which writes back to a file that
// reads as the same content; a name gives a sequence or nothing. The input is tried as a whole file
// and, with a digest line added, as content, so that the fuzzer reaches past the digest.

#include "fuzz_support.h"
#include "sync/sync_file.h"
#include "sync/sync_merge.h"
#include "sync/sync_names.h"

#include <string>

using namespace notara;
using namespace notara::sync;

namespace {

void check(const std::optional<SyncFile>& file) {
    if (!file) {
        return;
    }
    FUZZ_CHECK(isPlainId(file->device) && file->sequence >= 1);
    for (const auto& [device, upTo] : file->applied) {
        FUZZ_CHECK(isPlainId(device) && device != file->device);
    }
    for (const SyncEntry& entry : file->entries) {
        FUZZ_CHECK(isPlainId(entry.version.id) && !entry.version.noteId.empty());
        for (const std::string& parent : entry.version.parents) {
            FUZZ_CHECK(isPlainId(parent));
        }
        FUZZ_CHECK(!entry.purged || entry.version.payload.empty());
        if (const std::optional<std::string> payload =
                canonicalPayload(entry.version.payload, entry.version.noteId)) {
            // A canonical payload is its own canonical form.
            FUZZ_CHECK(canonicalPayload(*payload, entry.version.noteId) == payload);
        }
    }
    for (const auto& [noteId, ids] : file->ancestors) {
        for (const std::string& id : ids) {
            FUZZ_CHECK(isPlainId(id));
        }
    }
    const std::string written = writeSyncFile(*file);
    FUZZ_CHECK(readSyncFile(written, file->device) == file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::textOf(data, size);
    check(readSyncFile(bytes));
    const std::string content = std::string(bytes) + "\n";
    check(readSyncFile(content + sha256Hex(content) + "\n"));

    const std::string_view name = bytes.substr(0, std::min<std::size_t>(bytes.find('\n'), 200));
    if (const std::optional<SyncFileName> parsed = parseSyncFileName(name)) {
        FUZZ_CHECK(!isSyncClientTemporary(name) && isLowerHex(parsed->nonce, 16));
        FUZZ_CHECK(name.find_first_of("/\\") == std::string_view::npos);
    }
    return 0;
}
