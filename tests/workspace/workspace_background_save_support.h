#pragma once

// What the tests of saves written beside the window share: long notes, and looks at the database
// through a connection of the test's own.
#include "model/json.h"
#include "model/styled_body.h"
#include "workspace/notes_home_page_state.h"

#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace notara::test {

// Long enough that its save runs beside the window, with a styled stretch.
inline StyledBody longBody(QChar fill) {
    constexpr qsizetype kLength = 300'000;
    StyledBody body(QString(kLength, fill));
    for (qsizetype i = 1000; i < 1400; ++i) {
        body.styles[std::size_t(i)] = StyleMask(5);
    }
    return body;
}

inline NoteUpdate bodyUpdate(StyledBody body) {
    NoteUpdate update;
    update.body = std::move(body);
    return update;
}

inline NoteUpdate titleUpdate(const QString& title) {
    NoteUpdate update;
    update.title = title;
    update.hasAutomaticTitle = false;
    return update;
}

// The stored text of a note's row, as the file holds it right now.
inline std::optional<std::string> storedRow(const QString& databasePath, const QString& id) {
    sqlite3* db = nullptr;
    std::optional<std::string> text;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A save being committed holds the file for a moment.
        sqlite3_busy_timeout(db, 60'000);
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT payload FROM notes WHERE id = ?", -1, &select, nullptr) ==
            SQLITE_OK) {
            const QByteArray key = id.toUtf8();
            sqlite3_bind_text(select, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW) {
                text.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                             std::size_t(sqlite3_column_bytes(select, 0)));
            }
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return text;
}

// The N of a stored title "Edit N"; zero for any other title.
inline int editNumber(const std::string& row) {
    const QString title = QString::fromStdString(Json::parse(row).at("title").get<std::string>());
    return title.startsWith(QStringLiteral("Edit ")) ? title.mid(5).toInt() : 0;
}

// Holds the write lock of a database for as long as it lives, as another program writing would.
class WriteLock {
public:
    explicit WriteLock(const QString& databasePath) {
        EXPECT_EQ(sqlite3_open(databasePath.toUtf8().constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* db_ = nullptr;
};

} // namespace notara::test
