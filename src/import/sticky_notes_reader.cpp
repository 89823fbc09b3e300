/*
 * Reads the Note table of a Sticky Notes database through SQLite and makes one note of each row.
 * The columns present are looked up first, and the query is built to fit them, so the row loop can
 * count on fixed positions. Each row is copied into a StickyNoteRow, which readStickyNoteRow turns
 * into a draft without touching the database. Handles and statements are held by unique_ptr, so an
 * exception or a cancellation midway still releases them.
 */
#include "import/readers.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <array>
#include <memory>

namespace notara::import_detail {

namespace {

// The tick count of 1970-01-01 UTC, taken off to move from .NET's epoch to the Unix one.
constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

// The themes Sticky Notes offers, as its light and dark modes paint them.
constexpr std::array<NamedColour, 7> kThemes = {{
    {"Yellow", {0xFFF7D1, 0x5C5120}},
    {"Green", {0xE4F9E0, 0x2F4A2A}},
    {"Pink", {0xFFE4F1, 0x5A2E45}},
    {"Purple", {0xF2E6FF, 0x44325C}},
    {"Blue", {0xE2F1FF, 0x27415C}},
    {"Gray", {0xF3F2F1, 0x3B3A39}},
    {"Charcoal", {0x616161, 0x2B2B2B}},
}};

// Raises "damaged", for what SQLite fails to open, query or step through. A readable database
// without the needed table is raised as "unrecognised" instead, where the columns are checked.
[[noreturn]] void notStickyNotes(const char* what) {
    throw ImportError(ImportFailure::damaged, std::string("Unreadable Sticky Notes database: ") + what);
}

// sqlite3_close_v2 puts the closing off while statements are still open, so it does not matter
// which handle is released first.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Throws rather than returning an empty statement, so callers can step the result without a check.
Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        notStickyNotes("a query failed");
    }
    return Statement(raw);
}

QString columnText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        return {};
    }
    // The order matters: sqlite3_column_text may convert the value to UTF-8, and
    // sqlite3_column_bytes then gives the length of that converted text. The type is asked before
    // both, as it is not dependable after a conversion.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

// Without the type check SQLite would convert on its own, and a text that is no number would come
// out as 0 instead of nothing.
std::optional<std::int64_t> columnInteger(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement, column);
}

// Each paragraph of a note's text starts with "\id=" and the paragraph's identifier.
QString plainStickyText(const QString& text) {
    // An identifier is taken off at the start of the text or after a line break, with one space
    // behind it; the break itself is put back. "\id=4f-2a Milk", a break and "\id=77 Eggs" become
    // "Milk", the break and "Eggs", while "\id=" in the middle of a line stays.
    static const QRegularExpression paragraphId(QStringLiteral("(^|\\n)\\\\id=[0-9A-Za-z-]*[ ]?"));
    QString plain = text;
    plain.replace(paragraphId, QStringLiteral("\\1"));
    plain.remove(u'\r');
    return plain;
}

} // namespace

std::optional<DateTime> fromDotNetTicks(std::int64_t ticks) {
    // From 1601, where Windows file times begin, to the end of year 9999, where .NET's end.
    constexpr std::int64_t kFirst = 504'911'232'000'000'000;
    constexpr std::int64_t kLast = 3'155'378'975'999'999'999;
    // Tested before the subtraction below, which a count near the lowest 64-bit value would
    // overflow. A count of 0 gives no date.
    if (ticks < kFirst || ticks > kLast) {
        return std::nullopt;
    }
    // Ten ticks make a microsecond: 621'355'968'010'000'000 ticks are 10'000'000 past the epoch,
    // which gives 1'000'000 microseconds, one second into 1970.
    return DateTime::fromMicrosecondsSinceEpoch((ticks - kTicksAtUnixEpoch) / 10, false);
}

void readStickyNoteRow(const StickyNoteRow& row, ImportContext& context) {
    NoteDraft draft;
    auto [title, body] = splitTitleLine(plainStickyText(row.text));
    draft.title = title;
    draft.sourceId = row.id;
    draft.sourceName = title.isEmpty() ? row.id : title;
    draft.body = StyledBody(body);
    // A theme not in the list gives no colour, and the note keeps the defaults.
    draft.colour = namedColour(kThemes, row.theme);
    draft.createdAt = row.createdAt ? fromDotNetTicks(*row.createdAt) : std::nullopt;
    draft.updatedAt = row.updatedAt ? fromDotNetTicks(*row.updatedAt) : std::nullopt;
    draft.isTrashed = row.isDeleted;
    context.addNote(std::move(draft));
}

void readStickyNotesDatabase(const QString& copyPath, ImportContext& context) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(copyPath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Taken over before the result is looked at, because SQLite usually hands back a handle even
    // when opening fails, and that one must be closed too.
    Database db(raw);
    if (opened != SQLITE_OK) {
        notStickyNotes("cannot open");
    }
    // Versions of Sticky Notes differ in their columns; a missing one reads as NULL. The names come
    // from this list only, never from the file.
    static constexpr std::array<const char*, 6> kColumns = {"Id", "Text", "Theme", "CreatedAt", "UpdatedAt",
                                                            "DeletedAt"};
    std::array<bool, kColumns.size()> present{};
    {
        // Gives one row for each column, and none when there is no such table, so a missing table
        // shows below as a missing Text column. SQLite reads a file only when first queried, so a
        // file that is no database tends to fail here rather than at opening.
        Statement columns = prepare(db.get(), "SELECT name FROM pragma_table_info('Note')");
        int step;
        while ((step = sqlite3_step(columns.get())) == SQLITE_ROW) {
            const QString name = columnText(columns.get(), 0);
            for (std::size_t i = 0; i < kColumns.size(); ++i) {
                present[i] = present[i] || name == QLatin1String(kColumns[i]);
            }
        }
        if (step != SQLITE_DONE) {
            notStickyNotes("cannot read the table");
        }
    }
    if (!present[1]) {
        // Another program's database (Notara's own store, say) is simply not a source.
        throw ImportError(ImportFailure::unrecognised, "No Note table with a Text column.");
    }
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        // A missing column leaves a NULL in its place, so positions 0 to 5 keep their meaning.
        // Without Theme the query reads "SELECT Id, Text, NULL, CreatedAt, UpdatedAt, DeletedAt
        // FROM Note ORDER BY rowid".
        sql += (i ? ", " : "") + std::string(present[i] ? kColumns[i] : "NULL");
    }
    sql += " FROM Note ORDER BY rowid";
    std::int64_t total = 0;
    {
        // The count serves the progress display alone; if it cannot be read, the total stays 0 and
        // the rows are still read.
        Statement count = prepare(db.get(), "SELECT count(*) FROM Note");
        if (sqlite3_step(count.get()) == SQLITE_ROW) {
            total = sqlite3_column_int64(count.get(), 0);
        }
    }
    Statement rows = prepare(db.get(), sql.c_str());
    std::int64_t done = 0;
    int step;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
        context.progress(done++, total);
        StickyNoteRow row;
        row.id = columnText(rows.get(), 0);
        row.text = columnText(rows.get(), 1);
        row.theme = columnText(rows.get(), 2);
        row.createdAt = columnInteger(rows.get(), 3);
        row.updatedAt = columnInteger(rows.get(), 4);
        const auto deleted = columnInteger(rows.get(), 5);
        // Any integer but 0, or a text that is not empty, marks the note as deleted; NULL, 0 and
        // an empty text do not.
        row.isDeleted = (deleted && *deleted != 0) ||
                        (sqlite3_column_type(rows.get(), 5) == SQLITE_TEXT && !columnText(rows.get(), 5).isEmpty());
        readStickyNoteRow(row, context);
    }
    // The loop also ends on an error, which must not pass for the end of the table.
    if (step != SQLITE_DONE) {
        notStickyNotes("cannot read the notes");
    }
}

} // namespace notara::import_detail
