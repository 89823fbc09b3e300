// The history reader over rows a damaged or foreign history file may hold: any column values give
// entries or nothing, a payload unpacks to a note or to nothing, and thinning never drops a
// note's newest version.

#include "fuzz_support.h"
#include "model/note.h"
#include "storage/note_history.h"

#include <QDir>
#include <QTemporaryDir>

#include <set>

using namespace notara;

namespace {

// One history file for the whole run, emptied before each input.
SqliteDatabase& database() {
    static QTemporaryDir dir;
    static SqliteDatabase db = [] {
        SqliteDatabase opened = SqliteDatabase::openReadWriteCreate(QDir(dir.path()).filePath("notes.db").toStdString());
        NoteHistory::attach(opened, dir.path());
        return opened;
    }();
    return db;
}

// Cuts the input at its first bytes' lengths into the row's columns.
std::string_view take(std::string_view& rest, std::size_t length) {
    const std::string_view piece = rest.substr(0, std::min(length, rest.size()));
    rest.remove_prefix(piece.size());
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::textOf(data, size);
    if (rest.size() < 4) {
        return 0;
    }
    const auto lengths = take(rest, 4);
    const std::string_view id = take(rest, std::size_t(std::uint8_t(lengths[0]) % 40));
    const std::string_view noteId = take(rest, std::size_t(std::uint8_t(lengths[1]) % 8));
    const std::string_view parents = take(rest, std::size_t(std::uint8_t(lengths[2]) % 80));
    const std::int64_t madeAt = std::int64_t(std::uint8_t(lengths[3])) * 3'600'000'000LL * 24;
    const std::string_view payload = rest;

    SqliteDatabase& db = database();
    db.execute("DELETE FROM history.versions");
    for (int copy = 0; copy < 2; ++copy) {
        db.prepare("INSERT OR IGNORE INTO history.versions (id, note_id, parents, made_at, reason, payload) "
                   "VALUES (?1, ?2, ?3, ?4, 'pause', ?5)")
            .bindText(1, std::string(id) + std::to_string(copy))
            .bindText(2, noteId)
            .bindText(3, parents)
            .bindInteger(4, madeAt + copy)
            // The raw bytes as stored, and the same bytes packed as this program packs them.
            .bindBlob(5, copy == 0 ? std::string(payload) : NoteHistory::pack(payload))
            .run();
    }
    const NoteHistory history(db);
    const std::vector<VersionEntry> all = history.allVersions();
    FUZZ_CHECK(all.size() == 2);
    for (const VersionEntry& entry : all) {
        for (const std::string& parent : entry.parents) {
            FUZZ_CHECK(!parent.empty() && parent.find(' ') == std::string::npos);
        }
        if (const std::optional<std::string> unpacked = history.payloadOf(entry.id)) {
            if (const std::optional<Json> json = fuzz::parsed(*unpacked)) {
                try {
                    (void)Note::fromJson(*json, fuzz::fixedClock());
                } catch (const std::exception&) {
                    // Refused as a note: the view skips such a version.
                }
            }
        }
    }
    // The packed copy always reads back as what was packed.
    FUZZ_CHECK(history.payloadOf(std::string(id) + "1") == std::string(payload));
    const std::set<std::string> dropped = [&] {
        const std::vector<std::string> ids = versionsToThin(all, madeAt + 400LL * 24 * 3'600'000'000LL, 1);
        return std::set<std::string>(ids.begin(), ids.end());
    }();
    FUZZ_CHECK(dropped.count(std::string(id) + "1") == 0);
    return 0;
}
