#include "workspace/save_failure.h"

#include "model/errors.h"
#include "storage/sqlite.h"

#include <sqlite3.h>

#include <cstring>

namespace notara {

namespace {

// The store's refusal when its rows changed behind its back; the store raises only this text as a
// state error during a save apart from "Storage is not open.".
constexpr const char* kChangedElsewherePrefix = "Notes changed in another app instance.";
// A write that changed other rows than the one it named, or none.
constexpr const char* kDamaged = "The note database is damaged.";

SaveFailure fromSqliteCode(int code) {
    // Extended codes (SQLITE_READONLY_DIRECTORY, SQLITE_CANTOPEN_ISDIR, ...) share the low byte.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return SaveFailure::diskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: // the rollback journal could not be created beside the database
        return SaveFailure::readOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SaveFailure::damaged;
    default:
        return SaveFailure::other;
    }
}

} // namespace

SaveFailure classifySaveFailure(const std::exception_ptr& error) {
    if (!error) {
        return SaveFailure::other;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SqliteError& sqlite) {
        return fromSqliteCode(sqlite.code());
    } catch (const StateError& state) {
        return std::strncmp(state.what(), kChangedElsewherePrefix, std::strlen(kChangedElsewherePrefix)) == 0
                   ? SaveFailure::anotherCopy
                   : SaveFailure::other;
    } catch (const FormatError& format) {
        return std::strcmp(format.what(), kDamaged) == 0 ? SaveFailure::damaged : SaveFailure::other;
    } catch (...) {
        return SaveFailure::other;
    }
}

} // namespace notara
