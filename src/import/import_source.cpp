/*
 * Works out from content what kind of notes source a path holds, then reads that source into one
 * ImportResult. detectSource tests the start of a file, or probes a folder or zip, and returns the
 * kind, path and isZip flag that readSource later switches on. readSource creates one
 * ImportContext, hands it to the reader for that kind, and turns what has gathered there into the
 * result with finish. Failures of the source as a whole are thrown through fail. In a folder or a
 * Keep zip, a note that is too large is counted as a loss instead, and the reading goes on.
 */
#include "import/import_source.h"

#include "import/readers.h"
#include "import/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace notara {

using namespace import_detail;

namespace {

// How much of a file detection looks at.
constexpr qint64 kHeadBytes = 64 * 1024;
// The largest single files read whole: a Keep note's JSON, a Simplenote notes.json, a text file.
constexpr qint64 kMaxKeepNoteBytes = 16 << 20;
constexpr qint64 kMaxSimplenoteBytes = qint64(256) << 20;
constexpr qint64 kMaxTextFileBytes = 64 << 20;
constexpr int kMaxTextFiles = 200'000;
// Keep files detection opens before it decides a folder holds no Keep notes.
constexpr int kKeepFilesProbed = 20;

// Being noreturn, this can end a function that must return a value, or a switch case, without a
// return or break after it. The notaraBackup cases below rely on that to keep from running into
// the next label.
[[noreturn]] void fail(ImportFailure failure, const char* message) {
    throw ImportError(failure, message);
}

// Throws when the file cannot be opened or is larger than `limit`; a file of exactly `limit` bytes
// is accepted. The size is checked before reading, so an oversized file never reaches memory.
QByteArray readFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(ImportFailure::notFound, "The file cannot be opened.");
    }
    if (file.size() > limit) {
        fail(ImportFailure::tooLarge, "The file is too large.");
    }
    return file.read(limit);
}

// A file that cannot be opened gives an empty head, which matches no kind. Probing a folder
// therefore passes over it and tries the next candidate instead of failing.
QByteArray readHead(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(kHeadBytes) : QByteArray();
}

// What the start of a JSON document says it is. Only a hint: the readers check everything.
enum class JsonKind { none, keepNote, simplenote, notaraBackup };

// Searches for quoted key names instead of parsing, because the head may stop in the middle of the
// document and would then not be valid JSON. The tests run in order and the first match wins: a
// head with both "activeNotes" and "textContent" counts as Simplenote.
JsonKind jsonKind(QByteArrayView head) {
    // A UTF-8 byte order mark is not whitespace, so trimmed() would leave it in front of the
    // bracket and neither startsWith test below would match.
    if (head.startsWith("\xEF\xBB\xBF")) {
        head = head.sliced(3);
    }
    head = head.trimmed();
    const auto has = [&head](const char* key) { return head.contains(QByteArrayView(key)); };
    if (head.startsWith("{")) {
        if (has("\"app\"") && has("\"Notara\"") && has("\"formatVersion\"")) {
            return JsonKind::notaraBackup;
        }
        if (has("\"activeNotes\"") || has("\"trashedNotes\"")) {
            return JsonKind::simplenote;
        }
        if (has("\"textContent\"") || has("\"listContent\"")) {
            return JsonKind::keepNote;
        }
    } else if (head.startsWith("[")) {
        // A bare list of note payloads: the oldest backup form.
        if (has("\"bodyFormatVersion\"") || (has("\"hasAutomaticTitle\"") && has("\"body\""))) {
            return JsonKind::notaraBackup;
        }
    }
    return JsonKind::none;
}

bool isEnex(QByteArrayView head) {
    return head.contains("<en-export");
}

bool isSqlite(QByteArrayView head) {
    // The SQLite header string is 16 bytes long including its closing NUL. The explicit length
    // keeps that NUL in the comparison; a view built from the literal alone would stop before it.
    return head.startsWith(QByteArrayView("SQLite format 3\0", 16));
}

QString baseName(const QString& name) {
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name.
    // "Takeout/Keep/a.json" gives "a.json".
    return name.mid(name.lastIndexOf(u'/') + 1);
}

bool isTextFileName(const QString& name) {
    return name.endsWith(u".txt", Qt::CaseInsensitive) || name.endsWith(u".md", Qt::CaseInsensitive);
}

// Looks only at the folder itself, not below it. Sorting by name fixes the order in which notes
// are read, and with it the order of the names in the report.
QStringList jsonFiles(const QString& folder) {
    QStringList files = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (QString& file : files) {
        file = folder + u'/' + file;
    }
    return files;
}

bool holdsKeepNotes(const QString& folder) {
    // Opens at most the first kKeepFilesProbed files in name order and stops at the first that
    // looks like a Keep note. The min keeps the end iterator inside a shorter list, and an empty
    // list gives false.
    const QStringList files = jsonFiles(folder);
    return std::any_of(files.begin(), files.begin() + std::min<qsizetype>(files.size(), kKeepFilesProbed),
                       [](const QString& file) { return jsonKind(readHead(file)) == JsonKind::keepNote; });
}

// The .txt and .md files below `folder`, as paths relative to it, sorted. Hidden folders (an
// editor's settings, version control) and links are left out, so nothing outside is read.
QStringList textFiles(const QString& folder, bool firstOnly) {
    QStringList files;
    // Hidden folders stay out because QDir::Hidden is not set, and linked folders because
    // FollowSymlinks is not. The isSymLink test in the loop covers links to files; adding either
    // flag would undo the rule above.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !isTextFileName(path)) {
            continue;
        }
        files.append(root.relativeFilePath(path));
        // Detection only asks whether there is a text file at all, so it need not walk a large
        // tree to the end.
        if (firstOnly) {
            break;
        }
        // Tested after the append, so exactly kMaxTextFiles files are accepted and the next one
        // fails the whole import.
        if (files.size() > kMaxTextFiles) {
            fail(ImportFailure::tooLarge, "The folder holds too many files.");
        }
    }
    files.sort();
    return files;
}

// Goes from the most specific layout to the loosest. Text files come last because an export folder
// may hold .txt or .md files as well, and must still be recognised as the export. The path
// returned is the one readSource opens, so it names the inner folder or file and not always the
// folder chosen.
ImportSource detectFolder(const QString& folder) {
    const QDir dir(folder);
    if (dir.exists(QStringLiteral("Keep")) && holdsKeepNotes(dir.filePath(QStringLiteral("Keep")))) {
        return {ImportSourceKind::keep, dir.filePath(QStringLiteral("Keep")), false};
    }
    if (holdsKeepNotes(folder)) {
        return {ImportSourceKind::keep, folder, false};
    }
    for (const QString& name : {QStringLiteral("notes.json"), QStringLiteral("source/notes.json")}) {
        if (dir.exists(name) && jsonKind(readHead(dir.filePath(name))) == JsonKind::simplenote) {
            return {ImportSourceKind::simplenote, dir.filePath(name), false};
        }
    }
    const QString sticky = dir.filePath(QStringLiteral("plum.sqlite"));
    if (QFileInfo(sticky).isFile() && isSqlite(readHead(sticky))) {
        return {ImportSourceKind::stickyNotes, sticky, false};
    }
    if (!textFiles(folder, true).isEmpty()) {
        return {ImportSourceKind::textFolder, folder, false};
    }
    fail(ImportFailure::unrecognised, "No notes to import in this folder.");
}

// Probes JSON entries in archive order, and the first whose head is recognised decides the kind
// for the whole archive. The path returned stays that of the zip, with isZip set, so readZip opens
// it again and finds the entries itself.
ImportSource detectZip(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(ImportFailure::notFound, "The file cannot be opened.");
    }
    const ZipArchive archive(file);
    int keepProbed = 0;
    for (const ZipEntry& entry : archive.entries()) {
        if (entry.isFolder() || !entry.name.endsWith(u".json", Qt::CaseInsensitive) || entry.size > kMaxKeepNoteBytes) {
            continue;
        }
        // An entry called notes.json is looked at even when the probe limit is used up, so a
        // Simplenote export is still found behind many other JSON files. Only the other files
        // count towards the limit.
        const bool notesFile = baseName(entry.name) == u"notes.json";
        if (!notesFile && keepProbed >= kKeepFilesProbed) {
            continue;
        }
        keepProbed += !notesFile;
        switch (jsonKind(archive.read(entry).left(kHeadBytes))) {
        case JsonKind::simplenote:
            return {ImportSourceKind::simplenote, path, true};
        case JsonKind::keepNote:
            return {ImportSourceKind::keep, path, true};
        case JsonKind::notaraBackup:
            fail(ImportFailure::notaraBackup, "A Notara backup goes through Restore.");
        case JsonKind::none:
            break;
        }
    }
    fail(ImportFailure::unrecognised, "No notes to import in this archive.");
}

// Each file stands on its own: one that cannot be opened or is too large becomes a loss under its
// name. The answer of readKeepNote is deliberately not used, so JSON that parses but is no Keep
// note is passed over without a loss.
void readKeepFolder(const QString& folder, ImportContext& context) {
    const QStringList files = jsonFiles(folder);
    for (qsizetype i = 0; i < files.size(); ++i) {
        context.progress(i, files.size());
        const QString name = baseName(files[i]);
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeepNoteBytes) {
            context.addLoss(ImportLoss::unreadableNotes, name);
            continue;
        }
        const QByteArray bytes = file.readAll();
        // The view only borrows the buffer, so `bytes` has to stay alive and unchanged until
        // readKeepNote returns. The same holds for the other calls that pass a string_view.
        readKeepNote(std::string_view(bytes.constData(), std::size_t(bytes.size())), name, context);
    }
}

// A Takeout archive may hold other Google products beside Keep, some of them JSON too: where the
// archive has a Keep folder, only the files directly in it are notes.
bool inKeepFolder(const QString& name) {
    // For "Takeout/Keep/a.json" the last slash is at 12, the part before it ends in "Keep", and
    // the character at 7 is a slash, so it matches. "MyKeep/a.json" fails because the character at
    // 1 is "y". The test for 4 or more rejects names without a slash and keeps the index slash - 5
    // from going negative, as 4 itself is accepted before the lookup.
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash >= 4 && QStringView(name).first(slash).endsWith(u"Keep") &&
           (slash == 4 || name[slash - 5] == u'/');
}

// Serves both zipped kinds. For Simplenote it reads the first notes.json and returns; for Keep it
// goes through all entries and reads each one that passes the filters.
void readZip(const QString& path, ImportSourceKind kind, ImportContext& context) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(ImportFailure::notFound, "The file cannot be opened.");
    }
    const ZipArchive archive(file);
    const auto& entries = archive.entries();
    // Settled before the loop because entries can come in any order: a JSON file listed ahead of
    // the Keep folder must already be filtered. In an archive with no such folder, all JSON
    // entries are tried.
    const bool hasKeepFolder =
        std::any_of(entries.begin(), entries.end(), [](const ZipEntry& entry) { return inKeepFolder(entry.name); });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        // Counts every entry, skipped ones too, so `done` rises evenly towards the total. A
        // callback that answers false makes this throw ImportCancelled, which leaves the function
        // at once.
        context.progress(std::int64_t(i), std::int64_t(entries.size()));
        if (entry.isFolder() || !entry.name.endsWith(u".json", Qt::CaseInsensitive)) {
            continue;
        }
        if (kind == ImportSourceKind::simplenote) {
            if (baseName(entry.name) == u"notes.json") {
                const QByteArray bytes = archive.read(entry);
                readSimplenote(std::string_view(bytes.constData(), std::size_t(bytes.size())), context);
                return;
            }
            continue;
        }
        if (hasKeepFolder && !inKeepFolder(entry.name)) {
            continue;
        }
        // Comes after the folder filter, so a large JSON file outside the Keep folder is not
        // reported as an unreadable note.
        if (entry.size > kMaxKeepNoteBytes) {
            context.addLoss(ImportLoss::unreadableNotes, baseName(entry.name));
            continue;
        }
        const QByteArray bytes = archive.read(entry);
        readKeepNote(std::string_view(bytes.constData(), std::size_t(bytes.size())), baseName(entry.name), context);
    }
    // A Simplenote reading returns from inside the loop, so coming here with that kind means no
    // entry was called notes.json.
    if (kind == ImportSourceKind::simplenote) {
        fail(ImportFailure::malformed, "The archive has no notes.json.");
    }
}

// The live database may be open in Sticky Notes, which writes to it and to its log at any time:
// only a copy of both is opened, and read-only.
void readStickyNotes(const QString& path, ImportContext& context) {
    // The folder and the copies in it are deleted when this goes out of scope, so the database has
    // to be read completely before the function returns.
    QTemporaryDir temporary;
    if (!temporary.isValid()) {
        fail(ImportFailure::notFound, "No temporary folder for the copy.");
    }
    const QString copy = temporary.filePath(QStringLiteral("plum.sqlite"));
    if (!QFile::copy(path, copy)) {
        fail(ImportFailure::notFound, "The database cannot be copied.");
    }
    // SQLite looks for the log under the database's own name plus "-wal", so the copy's log must
    // be named after the copy. Recent changes may exist only in the log, which is why failing to
    // copy an existing one stops the import, while having none is normal.
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal"))) {
        fail(ImportFailure::notFound, "The database's log cannot be copied.");
    }
    readStickyNotesDatabase(copy, context);
}

// Qt counts milliseconds and DateTime microseconds, hence the factor 1000. An invalid time, such
// as the birth time on a file system that keeps none, becomes nullopt so the caller can fall back.
std::optional<DateTime> fileTime(const QDateTime& time) {
    if (!time.isValid()) {
        return std::nullopt;
    }
    return DateTime::fromMicrosecondsSinceEpoch(time.toMSecsSinceEpoch() * 1000, false);
}

// Files are named by their path relative to the folder, both for the reader and in the loss list,
// so two files of the same name in different subfolders stay distinct.
void readTextFolder(const QString& folder, ImportContext& context) {
    const QStringList files = textFiles(folder, false);
    const QDir root(folder);
    for (qsizetype i = 0; i < files.size(); ++i) {
        context.progress(i, files.size());
        QFile file(root.filePath(files[i]));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileBytes) {
            context.addLoss(ImportLoss::unreadableNotes, files[i]);
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QFileInfo info(file);
        const auto modified = fileTime(info.lastModified());
        const auto born = fileTime(info.birthTime());
        // The creation time falls back to the modification time where the file system has no birth
        // time. If both are missing the reader gets two empty values.
        readTextFile(TextFile{files[i], bytes, born ? born : modified, modified}, context);
    }
}

} // namespace

// Tests run from the file signatures, zip and SQLite, to the text searches for Evernote and JSON.
// A folder is handed on before anything is opened as a file.
ImportSource detectSource(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        fail(ImportFailure::notFound, "Nothing at this path.");
    }
    if (info.isDir()) {
        return detectFolder(path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(ImportFailure::notFound, "The file cannot be opened.");
    }
    const QByteArray head = file.read(kHeadBytes);
    file.close();
    if (ZipArchive::looksLikeZip(head)) {
        return detectZip(path);
    }
    if (isSqlite(head)) {
        return {ImportSourceKind::stickyNotes, path, false};
    }
    if (isEnex(head)) {
        return {ImportSourceKind::evernote, path, false};
    }
    switch (jsonKind(head)) {
    case JsonKind::notaraBackup:
        fail(ImportFailure::notaraBackup, "A Notara backup goes through Restore.");
    case JsonKind::simplenote:
        return {ImportSourceKind::simplenote, path, false};
    case JsonKind::keepNote:
        return {ImportSourceKind::keep, path, false};
    case JsonKind::none:
        break;
    }
    fail(ImportFailure::unrecognised, "Not a source Notara imports from.");
}

// The context is local, so when a reader throws, the notes gathered so far are dropped with it and
// the caller gets no partial result.
ImportResult readSource(const ImportSource& source, const ImportOptions& options) {
    ImportContext context(options);
    switch (source.kind) {
    case ImportSourceKind::keep:
        if (source.isZip) {
            readZip(source.path, source.kind, context);
        } else if (QFileInfo(source.path).isDir()) {
            readKeepFolder(source.path, context);
        } else {
            const QByteArray bytes = readFile(source.path, kMaxKeepNoteBytes);
            // Here the file is the whole source, so false, meaning it is no Keep note, fails the
            // import, whereas folder and zip readings ignore it. JSON that cannot be parsed
            // returns true and ends up as a loss in an otherwise empty result.
            if (!readKeepNote(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                              baseName(source.path), context)) {
                fail(ImportFailure::malformed, "Not a Keep note.");
            }
        }
        break;
    case ImportSourceKind::simplenote:
        if (source.isZip) {
            readZip(source.path, source.kind, context);
        } else {
            const QByteArray bytes = readFile(source.path, kMaxSimplenoteBytes);
            readSimplenote(std::string_view(bytes.constData(), std::size_t(bytes.size())), context);
        }
        break;
    // The braces limit the QFile to this case; without them the later labels would jump past its
    // initialisation, which does not compile.
    case ImportSourceKind::evernote: {
        QFile file(source.path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(ImportFailure::notFound, "The file cannot be opened.");
        }
        readEnex(file, context);
        break;
    }
    case ImportSourceKind::stickyNotes:
        readStickyNotes(source.path, context);
        break;
    case ImportSourceKind::textFolder:
        readTextFolder(source.path, context);
        break;
    }
    return context.finish(source.kind);
}

} // namespace notara
