#pragma once

// The content of one file in the sync folder: a JSON object, then a line holding the SHA-256 of
// every byte before it. A file still downloading, cut short or changed by anything but its writer
// fails the digest and reads as nothing; it is read again next round.

#include "sync/sync_types.h"

#include <optional>
#include <string>
#include <string_view>

namespace notara::sync {

inline constexpr const char* kSyncFormat = "notara-sync";
inline constexpr int kSyncFormatVersion = 1;

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// The file's bytes. The entries' payloads travel as the texts they are, byte for byte.
std::string writeSyncFile(const SyncFile& file);

// Nothing for a partial, damaged, foreign or unknown-format file, for ids that are not plain hex,
// and (when `expectedDevice` is given) for a file whose writer is not the device whose folder it
// was found in. Payloads are not judged here: a well-formed file may still carry a bad note.
std::optional<SyncFile> readSyncFile(std::string_view bytes, std::string_view expectedDevice = {});

} // namespace notara::sync
