#pragma once

// Names in the sync folder: this program's own file names, the copies sync clients make of them
// when they believe two writers met, and the temporaries they leave while downloading.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace notara::sync {

// Whether `text` is exactly `length` lower-case hex digits: the only form a device id, a version id
// or a nonce may take, so that nothing read from a file ever reaches a path or a statement as
// anything but plain digits.
bool isLowerHex(std::string_view text, std::size_t length);
inline bool isPlainId(std::string_view text) {
    return isLowerHex(text, 32);
}

// "<sequence, 16 hex>-<nonce, 16 hex>.notara-sync"
std::string syncFileName(std::uint64_t sequence, std::string_view nonce);

// A name found in a device folder, read as one of this program's files.
struct SyncFileName {
    std::uint64_t sequence = 0;
    std::string nonce;
    // A sync client's conflict copy (or numbered copy) of the file: read like the original, and
    // whatever it holds decides which file it is.
    bool isCopy = false;

    bool operator==(const SyncFileName&) const = default;
};

// Nothing for names that are not ours: temporaries of sync clients (".syncthing.*.tmp", "~*",
// "*.tmp", hidden names), other files, and copies in a style no known client makes.
// Recognised copies:
//   Syncthing  NAME.sync-conflict-20240102-030405-ABCDEFG.notara-sync
//   Dropbox    NAME (John's conflicted copy 2024-01-02).notara-sync, NAME (conflicted copy ...).notara-sync,
//              NAME (1).notara-sync (also Nextcloud's and Google Drive's)
//   OneDrive   NAME-DESKTOP-PC.notara-sync
std::optional<SyncFileName> parseSyncFileName(std::string_view name);

// Whether a sync client is still writing the file under this name (or hides it).
bool isSyncClientTemporary(std::string_view name);

} // namespace notara::sync
