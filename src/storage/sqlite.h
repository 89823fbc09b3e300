#pragma once

#include "model/errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace notara {

// A failed SQLite call, with SQLite's result code and its message (never any bound value).
class SqliteError : public NotaraError {
public:
    SqliteError(int code, const std::string& message) : NotaraError(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

namespace detail {
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
struct ConnectionCloser {
    void operator()(sqlite3* connection) const;
};
} // namespace detail

// One prepared statement. It must not outlive the SqliteDatabase that prepared it. After every run,
// successful or not, the statement is reset so that it holds no lock and no bound text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* connection, sqlite3_stmt* statement)
        : connection_(connection), statement_(statement) {}

    // Binds a text to the parameter at `position` (1-based). SQLite keeps its own copy.
    SqliteStatement& bindText(int position, std::string_view text);
    // Binds `text` without copying it: it must stay alive and unchanged until the statement has
    // run, which resets it. For payloads of megabytes, where the copy is a cost of every keystroke.
    SqliteStatement& bindBorrowedText(int position, std::string_view text);

    SqliteStatement& bindInteger(int position, std::int64_t value);
    // Binds bytes as a blob; SQLite keeps its own copy.
    SqliteStatement& bindBlob(int position, std::string_view bytes);

    // Runs a statement that returns no rows of interest.
    void run();

    // Runs the statement and calls `onRow(row)` for every result row; `row` reads the current row's
    // columns. The statement is reset afterwards, also when `onRow` throws.
    template <typename OnRow> void forEachRow(OnRow&& onRow);

    // Index of the result column called `name`; raises when there is none.
    int columnIndex(std::string_view name) const;
    // Text of a column of the current row, valid until the next step; NULL reads as "".
    std::string_view columnText(int index) const;
    std::int64_t columnInteger(int index) const;
    // Bytes of a blob (or text) column of the current row, valid until the next step.
    std::string_view columnBlob(int index) const;
    // Whether the column of the current row holds a text value (not NULL, a number or a blob).
    bool columnIsText(int index) const;

    void reset();

private:
    SqliteStatement& bind(int position, std::string_view text, bool copy);
    // True while a row is available, false when the statement finished; raises on failure.
    bool step();
    [[noreturn]] void fail(int code) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, detail::StatementFinalizer> statement_;
};

template <typename OnRow> void SqliteStatement::forEachRow(OnRow&& onRow) {
    try {
        while (step()) {
            onRow(static_cast<const SqliteStatement&>(*this));
        }
    } catch (...) {
        reset();
        throw;
    }
    reset();
}

// An open SQLite connection. Statements prepared from it must be destroyed before it closes.
class SqliteDatabase {
public:
    SqliteDatabase() = default;

    // Opens `path` (UTF-8) for reading and writing, creating the file when it is absent.
    static SqliteDatabase openReadWriteCreate(const std::string& path);
    // Opens an existing file for reading and writing; a missing file is an error, never created.
    static SqliteDatabase openReadWrite(const std::string& path);

    bool isOpen() const { return connection_ != nullptr; }
    sqlite3* handle() const { return connection_.get(); }

    SqliteStatement prepare(std::string_view sql) const;
    // Prepares and runs one statement text, ignoring any rows it returns.
    void execute(std::string_view sql) const;
    // Rows changed by the last INSERT, UPDATE or DELETE of this connection.
    std::int64_t changes() const;
    // Rows changed by every statement of this connection since it opened, those of triggers
    // included.
    std::int64_t totalChanges() const;
    // True while a transaction is open on this connection.
    bool inTransaction() const;
    // Rolls back an open transaction; a failure of the rollback itself is swallowed, since it is
    // only ever run while another error is on its way out.
    void rollbackQuietly() const noexcept;

    // Idempotent.
    void close() noexcept { connection_.reset(); }

private:
    static SqliteDatabase openWithFlags(const std::string& path, int flags);

    std::unique_ptr<sqlite3, detail::ConnectionCloser> connection_;
};

} // namespace notara
