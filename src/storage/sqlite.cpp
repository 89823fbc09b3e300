/*
 * Opens SQLite databases, runs statements on them and turns SQLite's result codes into the
 * program's own exceptions. Control runs from an opened SqliteDatabase through prepare to a
 * SqliteStatement, which is bound, stepped and read, and then reset before it takes new values.
 * Failures end in raise, which picks the exception type; rollbackQuietly alone swallows them. Text
 * and blobs are read as views into memory that SQLite owns, so they must be used or copied before
 * the statement is stepped, reset or destroyed.
 */
#include "storage/sqlite.h"

#include <sqlite3.h>

#include <climits>

namespace notara {

namespace detail {

// The result is ignored because finalizing only repeats the error of a failed step, which step has
// raised already.
void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// close_v2 never leaves a handle open: should a statement still be alive, the connection closes
// the moment that statement is finalized.
void ConnectionCloser::operator()(sqlite3* connection) const {
    sqlite3_close_v2(connection);
}

} // namespace detail

namespace {

// The message is copied into a string first, since unwinding may close the connection that owns
// it. A null connection has no message of its own, so the general text for the code is used.
[[noreturn]] void raise(sqlite3* connection, int code) {
    const char* message = connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code);
    const std::string text = message != nullptr ? message : sqlite3_errstr(code);
    // Extended codes (SQLITE_READONLY_DIRECTORY, SQLITE_CANTOPEN_ISDIR, ...) share the low byte.
    switch (code & 0xff) {
    case SQLITE_FULL:
        throw StoreFullError(text);
    // For example, SQLITE_READONLY_DIRECTORY is 1544, or 0x608, and its low byte 8 is
    // SQLITE_READONLY.
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: // the rollback journal could not be created beside the database
        throw ReadOnlyStoreError(text);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw DamagedStoreError(text);
    default:
        throw SqliteError(code, text);
    }
}

} // namespace

SqliteStatement& SqliteStatement::bindText(int position, std::string_view text) {
    return bind(position, text, true);
}

// SQLite keeps only the pointer, so the caller's bytes must stay alive and unchanged until the
// parameter is bound again or the statement is reset or destroyed.
SqliteStatement& SqliteStatement::bindBorrowedText(int position, std::string_view text) {
    return bind(position, text, false);
}

SqliteStatement& SqliteStatement::bind(int position, std::string_view text, bool copy) {
    // The length is passed as an int. A size of 2147483648 would turn negative, and SQLite would
    // then read up to the first zero byte instead.
    if (text.size() > std::size_t(INT_MAX)) {
        throw SqliteError(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    }
    // A null pointer would bind SQL NULL, so an empty view always points at a real empty text.
    const char* data = text.data() != nullptr ? text.data() : "";
    const int code = sqlite3_bind_text(statement_.get(), position, data, int(text.size()),
                                       copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
    if (code != SQLITE_OK) {
        reset();
        fail(code);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindInteger(int position, std::int64_t value) {
    const int code = sqlite3_bind_int64(statement_.get(), position, sqlite3_int64(value));
    if (code != SQLITE_OK) {
        reset();
        fail(code);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int position, std::string_view bytes) {
    if (bytes.size() > std::size_t(INT_MAX)) {
        throw SqliteError(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    }
    // As with text, an empty view becomes a zero-length blob and not NULL.
    const char* data = bytes.data() != nullptr ? bytes.data() : "";
    const int code = sqlite3_bind_blob(statement_.get(), position, data, int(bytes.size()), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) {
        reset();
        fail(code);
    }
    return *this;
}

// SQL NULL and a zero-length blob both come back as an empty view; only a recorded out-of-memory
// error raises.
std::string_view SqliteStatement::columnBlob(int index) const {
    const void* bytes = sqlite3_column_blob(statement_.get(), index);
    const int size = sqlite3_column_bytes(statement_.get(), index);
    if (bytes == nullptr) {
        if (size == 0 && sqlite3_errcode(connection_) == SQLITE_NOMEM) {
            fail(SQLITE_NOMEM);
        }
        return {};
    }
    return {static_cast<const char*>(bytes), std::size_t(size)};
}

bool SqliteStatement::step() {
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    fail(code);
}

void SqliteStatement::fail(int code) const {
    raise(connection_, code);
}

void SqliteStatement::run() {
    forEachRow([](const SqliteStatement&) {});
}

void SqliteStatement::reset() {
    // reset repeats the code of a failed step, which has already been raised.
    sqlite3_reset(statement_.get());
    // sqlite3_reset keeps bound values. Clearing them sets every parameter to NULL, so no old
    // value or borrowed pointer reaches the next run.
    sqlite3_clear_bindings(statement_.get());
}

// The comparison is exact, including letter case, and the first match wins: with two columns named
// x, the result is the index of the left one.
int SqliteStatement::columnIndex(std::string_view name) const {
    const int count = sqlite3_column_count(statement_.get());
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(statement_.get(), i);
        if (columnName == nullptr) {
            throw SqliteError(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
        }
        if (name == columnName) {
            return i;
        }
    }
    throw SqliteError(SQLITE_RANGE, "No result column named " + std::string(name) + ".");
}

std::string_view SqliteStatement::columnText(int index) const {
    const auto* text = sqlite3_column_text(statement_.get(), index);
    if (text == nullptr) {
        // NULL and out-of-memory both come back as a null pointer; only the latter sets an error.
        if (sqlite3_errcode(connection_) == SQLITE_NOMEM) {
            fail(SQLITE_NOMEM);
        }
        return {};
    }
    // The size is asked for after the text, because fetching the text may convert the value: an
    // integer 42 becomes "42" with size 2.
    const int size = sqlite3_column_bytes(statement_.get(), index);
    return {reinterpret_cast<const char*>(text), std::size_t(size)};
}

std::int64_t SqliteStatement::columnInteger(int index) const {
    return sqlite3_column_int64(statement_.get(), index);
}

// Ask this before columnText, since SQLite leaves the reported type undefined once a value has
// been converted.
bool SqliteStatement::columnIsText(int index) const {
    return sqlite3_column_type(statement_.get(), index) == SQLITE_TEXT;
}

SqliteDatabase SqliteDatabase::openReadWriteCreate(const std::string& path) {
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Without the create flag a missing file is an error, SQLITE_CANTOPEN, and no new database
// appears.
SqliteDatabase SqliteDatabase::openReadWrite(const std::string& path) {
    return openWithFlags(path, SQLITE_OPEN_READWRITE);
}

SqliteDatabase SqliteDatabase::openWithFlags(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    SqliteDatabase database;
    // Even a failed open may hand out a handle, which has to be closed as well.
    database.connection_.reset(raw);
    if (code != SQLITE_OK) {
        raise(raw, code);
    }
    return database;
}

SqliteStatement SqliteDatabase::prepare(std::string_view sql) const {
    if (sql.size() > std::size_t(INT_MAX)) {
        throw SqliteError(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
    }
    sqlite3_stmt* raw = nullptr;
    // No tail pointer is passed, so only the first statement in the text is compiled.
    const int code = sqlite3_prepare_v2(handle(), sql.data(), int(sql.size()), &raw, nullptr);
    SqliteStatement statement(handle(), raw);
    if (code != SQLITE_OK) {
        raise(handle(), code);
    }
    // Blank text or a lone comment compiles without an error but yields no statement.
    if (raw == nullptr) {
        throw SqliteError(SQLITE_MISUSE, "Empty statement.");
    }
    return statement;
}

void SqliteDatabase::execute(std::string_view sql) const {
    prepare(sql).run();
}

std::int64_t SqliteDatabase::changes() const {
    return sqlite3_changes64(handle());
}

std::int64_t SqliteDatabase::totalChanges() const {
    return sqlite3_total_changes64(handle());
}

// Autocommit is off from BEGIN until COMMIT or ROLLBACK.
bool SqliteDatabase::inTransaction() const {
    return isOpen() && sqlite3_get_autocommit(handle()) == 0;
}

void SqliteDatabase::rollbackQuietly() const noexcept {
    // SQLite may already have rolled back by itself, for instance after a full disk, and a second
    // ROLLBACK would fail.
    if (!inTransaction()) {
        return;
    }
    try {
        execute("ROLLBACK");
    } catch (...) {
        // The error that caused the rollback is the one worth reporting.
    }
}

} // namespace notara
