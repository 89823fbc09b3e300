#pragma once

// What the store's source files share and nobody else needs.
#include "model/json.h"
#include "storage/note_store.h"
#include "storage/sqlite.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace notara {

namespace detail {

inline constexpr const char* kChangedElsewhere =
    "Notes changed in another app instance. Export your edits and reopen Notara.";
inline constexpr const char* kInsertNote = "INSERT INTO notes VALUES (?, ?)";
inline constexpr const char* kUpdateNote = "UPDATE notes SET payload = ? WHERE id = ?";
inline constexpr const char* kDeleteNote = "DELETE FROM notes WHERE id = ?";
inline constexpr const char* kWriteSettings = "INSERT OR REPLACE INTO metadata VALUES ('settings', ?)";

// What happens to the content of pages a write frees: kept until reused, or wiped with zeros.
inline constexpr const char* kFreedPagesKept = "PRAGMA secure_delete = FAST";
inline constexpr const char* kFreedPagesWiped = "PRAGMA secure_delete = ON";

using IdSet = std::unordered_set<std::string_view, TextHash, std::equal_to<>>;

// Serialising refuses texts that are not valid UTF-8; that is bad data like any other.
std::string compactText(const Json& value);
// Whether the compact text of `value` determines it completely.
bool hasOnlyPlainValues(const Json& value);

} // namespace detail

// Each statement is prepared on first use and kept for the life of the connection.
struct NoteStore::Statements {
    std::optional<SqliteStatement> begin;
    std::optional<SqliteStatement> commit;
    std::optional<SqliteStatement> dataVersion;
    std::optional<SqliteStatement> insert;
    std::optional<SqliteStatement> update;
    std::optional<SqliteStatement> remove;
    std::optional<SqliteStatement> selectPayloads;
    std::optional<SqliteStatement> selectRows;
    std::optional<SqliteStatement> selectSettings;
    std::optional<SqliteStatement> writeSettings;
};

} // namespace notara
