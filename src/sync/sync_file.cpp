/*
 * Turns a SyncFile into the bytes of one file and back. Writing builds a single JSON document,
 * ends it with a newline and adds a last line holding the SHA-256 of everything before it. Reading
 * goes the other way round: the digest is compared first, only then is the JSON parsed, and the
 * document's fields, entries and ancestor lists are checked one by one. The first check that fails
 * ends the reading with nullopt, so a caller gets a complete SyncFile or nothing. The functions
 * share no state, but the writer's and the reader's halves must change together.
 */
#include "sync/sync_file.h"

#include "model/json.h"
#include "sync/sync_names.h"

#include <QCryptographicHash>

#include <limits>

namespace notara::sync {

namespace {

// The closing digest line: 64 hex digits and their newline.
constexpr std::size_t kDigestLineSize = 64 + 1;
constexpr std::size_t kMaxReasonSize = 32;

Json idArray(const std::vector<std::string>& ids) {
    Json array = Json::array();
    for (const std::string& id : ids) {
        array.push_back(id);
    }
    return array;
}

// Writes either "purged" or "payload", not both, because readEntry refuses an entry that has both
// or neither.
Json entryJson(const SyncEntry& entry) {
    const NoteVersion& v = entry.version;
    Json object = Json::object();
    object["note"] = v.noteId;
    object["id"] = v.id;
    object["parents"] = idArray(v.parents);
    object["madeAt"] = v.madeAt;
    object["reason"] = v.reason;
    if (entry.purged) {
        object["purged"] = true;
    } else {
        object["payload"] = v.payload;
    }
    // An empty otherVersion means no conflict. The member is then left out, and readEntry leaves
    // both version fields empty.
    if (!entry.otherVersion.empty()) {
        object["conflict"] = {{"winning", entry.winningVersion}, {"other", entry.otherVersion}};
    }
    return object;
}

// Reading: every check gives false rather than raising, and a file with one bad part is refused
// whole, since its writer never writes such a file.
bool readIds(const Json& value, std::vector<std::string>& ids) {
    if (!value.is_array()) {
        return false;
    }
    for (const Json& element : value) {
        if (!element.is_string() || !isPlainId(element.get_ref<const std::string&>())) {
            return false;
        }
        // Ids are appended as they pass, so after a false return the list may hold those before
        // the bad one; callers drop it. An empty array is accepted.
        ids.push_back(element.get<std::string>());
    }
    return true;
}

std::optional<std::int64_t> readInteger(const Json& object, const char* key) {
    return integerValue(memberOrNull(object, key));
}

// Accepts 1 to 32 ASCII letters, digits, '-' or '_', which "sync", "merge" and "purge" all
// satisfy. A new reason must fit this, or readers refuse the whole file that carries it.
bool isReason(const std::string& reason) {
    if (reason.empty() || reason.size() > kMaxReasonSize) {
        return false;
    }
    for (const char c : reason) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_')) {
            return false;
        }
    }
    return true;
}

std::optional<SyncEntry> readEntry(const Json& object) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    SyncEntry entry;
    NoteVersion& v = entry.version;
    const Json& note = memberOrNull(object, "note");
    const Json& id = memberOrNull(object, "id");
    const Json& reason = memberOrNull(object, "reason");
    const std::optional<std::int64_t> madeAt = readInteger(object, "madeAt");
    // Each is_string() must stand before its get_ref(), which raises on another type; the || chain
    // stops at the first failure. readIds comes last and fills v.parents directly.
    if (!note.is_string() || note.get_ref<const std::string&>().empty() || !id.is_string() ||
        !isPlainId(id.get_ref<const std::string&>()) || !reason.is_string() ||
        !isReason(reason.get_ref<const std::string&>()) || !madeAt ||
        !readIds(memberOrNull(object, "parents"), v.parents)) {
        return std::nullopt;
    }
    v.noteId = note.get<std::string>();
    v.id = id.get<std::string>();
    v.reason = reason.get<std::string>();
    v.madeAt = *madeAt;
    const Json& purged = memberOrNull(object, "purged");
    const Json& payload = memberOrNull(object, "payload");
    // Only two shapes pass: "purged" true without a payload, or a string payload without "purged".
    // Even "purged": false beside a payload is refused.
    if (purged.is_boolean() && purged.get<bool>() && payload.is_null()) {
        entry.purged = true;
    } else if (purged.is_null() && payload.is_string()) {
        v.payload = payload.get<std::string>();
    } else {
        return std::nullopt;
    }
    const Json& conflict = memberOrNull(object, "conflict");
    if (!conflict.is_null()) {
        const Json& winning = memberOrNull(conflict, "winning");
        const Json& other = memberOrNull(conflict, "other");
        if (!conflict.is_object() || !winning.is_string() ||
            !isPlainId(winning.get_ref<const std::string&>()) || !other.is_string() ||
            !isPlainId(other.get_ref<const std::string&>())) {
            return std::nullopt;
        }
        entry.winningVersion = winning.get<std::string>();
        entry.otherVersion = other.get<std::string>();
    }
    return entry;
}

std::optional<SyncFile> readContent(const Json& document, std::string_view expectedDevice) {
    // The version must match exactly, so a file of another format version gives the same nullopt
    // as a damaged one. A missing version is an empty optional, which also compares unequal.
    if (!document.is_object() || memberOrNull(document, "format") != kSyncFormat ||
        readInteger(document, "formatVersion") != std::int64_t(kSyncFormatVersion)) {
        return std::nullopt;
    }
    SyncFile file;
    const Json& device = memberOrNull(document, "device");
    const std::optional<std::int64_t> sequence = readInteger(document, "sequence");
    const std::optional<std::int64_t> writtenAt = readInteger(document, "writtenAt");
    const Json& snapshot = memberOrNull(document, "snapshot");
    // Sequences start at 1. The sign is checked here, before the cast to unsigned below, where -1
    // would become a huge number.
    if (!device.is_string() || !isPlainId(device.get_ref<const std::string&>()) || !sequence ||
        *sequence < 1 || !writtenAt || !snapshot.is_boolean()) {
        return std::nullopt;
    }
    file.device = device.get<std::string>();
    // An empty expectedDevice accepts a file from any device.
    if (!expectedDevice.empty() && file.device != expectedDevice) {
        return std::nullopt;
    }
    file.sequence = std::uint64_t(*sequence);
    file.writtenAt = *writtenAt;
    file.snapshot = snapshot.get<bool>();

    const Json& applied = memberOrNull(document, "applied");
    if (!applied.is_object()) {
        return std::nullopt;
    }
    for (const auto& [other, value] : applied.items()) {
        const std::optional<std::int64_t> upTo = integerValue(value);
        // A file may not list its own device among those applied. Zero is allowed here, unlike for
        // the file's own sequence.
        if (!isPlainId(other) || other == file.device || !upTo || *upTo < 0) {
            return std::nullopt;
        }
        file.applied.emplace(other, std::uint64_t(*upTo));
    }
    const Json& entries = memberOrNull(document, "entries");
    if (!entries.is_array()) {
        return std::nullopt;
    }
    file.entries.reserve(entries.size());
    for (const Json& element : entries) {
        std::optional<SyncEntry> entry = readEntry(element);
        if (!entry) {
            return std::nullopt;
        }
        file.entries.push_back(std::move(*entry));
    }
    const Json& ancestors = memberOrNull(document, "ancestors");
    if (!ancestors.is_object()) {
        return std::nullopt;
    }
    for (const auto& [noteId, ids] : ancestors.items()) {
        std::vector<std::string> list;
        // Note ids need only be non-empty, as in readEntry, while the ids listed under them must
        // be plain. An empty list is kept.
        if (noteId.empty() || !readIds(ids, list)) {
            return std::nullopt;
        }
        file.ancestors.emplace(noteId, std::move(list));
    }
    return file;
}

} // namespace

// Gives 64 lower-case hex digits, the form readSyncFile demands of the digest line.
std::string sha256Hex(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string writeSyncFile(const SyncFile& file) {
    Json document = Json::object();
    document["format"] = kSyncFormat;
    document["formatVersion"] = kSyncFormatVersion;
    document["device"] = file.device;
    // Stored signed, since the reader takes integers back as std::int64_t.
    document["sequence"] = std::int64_t(file.sequence);
    document["writtenAt"] = file.writtenAt;
    document["snapshot"] = file.snapshot;
    Json applied = Json::object();
    for (const auto& [device, upTo] : file.applied) {
        applied[device] = std::int64_t(upTo);
    }
    document["applied"] = std::move(applied);
    Json entries = Json::array();
    for (const SyncEntry& entry : file.entries) {
        entries.push_back(entryJson(entry));
    }
    document["entries"] = std::move(entries);
    Json ancestors = Json::object();
    for (const auto& [noteId, ids] : file.ancestors) {
        ancestors[noteId] = idArray(ids);
    }
    document["ancestors"] = std::move(ancestors);

    std::string text = compactJson(document);
    // Added before hashing, so the digest covers this newline too. A document of 200 bytes gives
    // 201 hashed bytes and a file of 266.
    text += '\n';
    const std::string digest = sha256Hex(text);
    text += digest;
    text += '\n';
    return text;
}

std::optional<SyncFile> readSyncFile(std::string_view bytes, std::string_view expectedDevice) {
    // The smallest size is 67: the digest line, a newline before it and at least one byte of JSON.
    // Testing it first keeps back() and the unsigned subtraction in range. For a file of 266 bytes
    // the newline before the digest is at index 200.
    if (bytes.size() < kDigestLineSize + 2 || bytes.back() != '\n' ||
        bytes[bytes.size() - kDigestLineSize - 1] != '\n') {
        return std::nullopt;
    }
    // Keeps the newline that ends the JSON, because the writer hashed it as well. Both views point
    // into `bytes`; nothing is copied.
    const std::string_view content = bytes.substr(0, bytes.size() - kDigestLineSize);
    const std::string_view digest = bytes.substr(content.size(), 64);
    if (!isLowerHex(digest, 64) || sha256Hex(content) != digest) {
        return std::nullopt;
    }
    try {
        // The newline is cut off before parsing. Errors raised by the parser or by the JSON
        // accessors end in the catch below, so bad content gives nullopt instead of an exception.
        return readContent(parseJson(content.substr(0, content.size() - 1)), expectedDevice);
    } catch (const std::exception&) {
        // Malformed JSON or UTF-8 behind a matching digest: written by something else than us.
        return std::nullopt;
    }
}

} // namespace notara::sync
