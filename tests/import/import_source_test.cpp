/*
 * Checks how a path is recognised as an import source, and what happens when it is not. The
 * detection tests write small files, folders and archives to a temporary folder, then compare the
 * kind, the path to read or the failure with a table. The later tests go further along the import:
 * one stops a reading through its progress callback, the other turns a report filled in by hand
 * into English and Korean lines.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

// Turns the thrown error into a value the table can be compared with. An empty result means
// detection succeeded, which matches no expected failure; any other exception type passes through
// and fails the test.
std::optional<ImportFailure> detectionFailure(const QString& path) {
    try {
        detectSource(path);
    } catch (const ImportError& error) {
        return error.failure();
    }
    return std::nullopt;
}

TEST(ImportSourceTest, SourcesAreRecognisedByContentNotName) {
    const test::TempDir dir;
    const QByteArray keepNote = test::fixture(QStringLiteral("keep/trashed.json"));
    const QByteArray simplenote = test::fixture(QStringLiteral("simplenote-notes.json"));
    // The same bytes are written under a .txt name too, so the extension cannot be what decides.
    dir.writeFile(QStringLiteral("keep/x.dat.json"), keepNote);
    dir.writeFile(QStringLiteral("keep-note.txt"), keepNote);
    dir.writeFile(QStringLiteral("simple.txt"), simplenote);
    dir.writeFile(QStringLiteral("simple-folder/notes.json"), simplenote);
    dir.writeFile(QStringLiteral("evernote.xml"), test::fixture(QStringLiteral("every_style.enex")));
    dir.writeFile(QStringLiteral("keep.bin"), test::makeZip({{"Takeout/Keep/a.json", keepNote}}));
    dir.writeFile(QStringLiteral("simple.bin"), test::makeZip({{"source/notes.json", simplenote}}));
    // The length 16 is given explicitly to keep the terminating zero, which belongs to the
    // signature. With 84 zero bytes the file reaches 100, the size of an SQLite header.
    dir.writeFile(QStringLiteral("sqlite.db"), QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0'));
    dir.writeFile(QStringLiteral("texts/sub/a.md"), "# a");
    struct Case {
        const char* path;
        ImportSourceKind kind;
        bool isZip;
        // The path the source should report, which may differ from the one asked for: a Simplenote
        // folder leads to the notes.json inside it, while a Keep folder stays the folder.
        const char* readPath;
    };
    const Case cases[] = {
        {"keep", ImportSourceKind::keep, false, "keep"},
        {"keep-note.txt", ImportSourceKind::keep, false, "keep-note.txt"},
        {"simple.txt", ImportSourceKind::simplenote, false, "simple.txt"},
        {"simple-folder", ImportSourceKind::simplenote, false, "simple-folder/notes.json"},
        {"evernote.xml", ImportSourceKind::evernote, false, "evernote.xml"},
        {"keep.bin", ImportSourceKind::keep, true, "keep.bin"},
        {"simple.bin", ImportSourceKind::simplenote, true, "simple.bin"},
        {"sqlite.db", ImportSourceKind::stickyNotes, false, "sqlite.db"},
        {"texts", ImportSourceKind::textFolder, false, "texts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ImportSource source = detectSource(dir.file(QString::fromUtf8(c.path)));
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.isZip, c.isZip);
        EXPECT_EQ(source.path, dir.file(QString::fromUtf8(c.readPath)));
    }
}

TEST(ImportSourceTest, WhatCannotBeImportedSaysWhy) {
    const test::TempDir dir;
    // Two digits cannot be a real SHA-256 value, so the backup must be recognised without a
    // matching checksum.
    dir.writeFile(QStringLiteral("backup.json"),
                  "{\"app\": \"Notara\", \"formatVersion\": 2, \"exportedAt\": \"2024-01-01T00:00:00.000\", "
                  "\"notes\": [], \"settings\": {}, \"sha256\": \"00\"}");
    // This older form is a bare array with no app name, leaving only the fields of its notes to
    // tell it by.
    dir.writeFile(QStringLiteral("old-backup.json"),
                  "[{\"id\": \"1\", \"title\": \"t\", \"body\": \"b\", \"bodyFormatVersion\": 1}]");
    dir.writeFile(QStringLiteral("backup.zip"), test::makeZip({{"notara-backup.json",
                                                                "{\"app\":\"Notara\",\"formatVersion\":2}"}}));
    dir.writeFile(QStringLiteral("photo.jpg"), "\xFF\xD8\xFF\xE0");
    dir.writeFile(QStringLiteral("other.json"), "{\"hello\": 1}");
    dir.writeFile(QStringLiteral("other.zip"), test::makeZip({{"readme.md", "hi"}}));
    // The entry's name climbs out of the archive, which must be reported as such even though the
    // file is called notes.json.
    dir.writeFile(QStringLiteral("evil.zip"), test::makeZip({{"../../notes.json", "{}"}}));
    // A local zip header has 30 fixed bytes and this name has 11, so 40 bytes end one short of the
    // full name, and the directory at the archive's end is gone.
    dir.writeFile(QStringLiteral("cut.zip"), test::makeZip({{"Keep/a.json", "{}"}}).left(40));
    // The folder's only file sits in a hidden subfolder, and the folder is expected to count as
    // unrecognised.
    dir.writeFile(QStringLiteral("empty/.hidden/a.txt"), "a");
    struct Case {
        const char* path;
        ImportFailure failure;
    };
    // Nothing writes missing.json above; its absence is the case.
    const Case cases[] = {
        {"backup.json", ImportFailure::notaraBackup},   {"old-backup.json", ImportFailure::notaraBackup},
        {"backup.zip", ImportFailure::notaraBackup},    {"photo.jpg", ImportFailure::unrecognised},
        {"other.json", ImportFailure::unrecognised},    {"other.zip", ImportFailure::unrecognised},
        {"empty", ImportFailure::unrecognised},         {"evil.zip", ImportFailure::unsafeArchive},
        {"cut.zip", ImportFailure::damaged},            {"missing.json", ImportFailure::notFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectionFailure(dir.file(QString::fromUtf8(c.path))), c.failure) << c.path;
    }
}

TEST(ImportSourceTest, CancellingStopsTheReading) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QString folder = test::copyFixtureFolder(dir, QStringLiteral("keep"), QStringLiteral("Keep"));
    ImportOptions options;
    // The options keep a pointer, so the clock has to outlive the reading.
    options.clock = &clock;
    int calls = 0;
    options.progress = [&calls](std::int64_t done, std::int64_t total) {
        EXPECT_LE(done, total);
        // The first two calls return true and the third false, which asks for the stop. The final
        // count of 3 shows that no progress is reported after that.
        return ++calls < 3;
    };
    EXPECT_THROW(readSource(detectSource(folder), options), ImportCancelled);
    EXPECT_EQ(calls, 3);
}

TEST(ImportSourceTest, ReportLinesInBothLanguages) {
    ImportReport report;
    // Images are counted one by one, tables and bold by note. The count of 1 brings out the
    // English singular, "1 note" beside "3 notes".
    report.losses = {{ImportLoss::images, 12, {}}, {ImportLoss::tables, 3, {}}, {ImportLoss::bold, 1, {}}};
    EXPECT_EQ(report.lines(AppStrings(QStringLiteral("en"))),
              (QStringList{QStringLiteral("12 images not imported"), QStringLiteral("3 notes with tables: kept as text"),
                           QStringLiteral("bold kept as plain text in 1 note")}));
    EXPECT_EQ(report.lines(AppStrings(QStringLiteral("ko"))),
              (QStringList{QString::fromUtf8("이미지 12개를 가져오지 못했습니다"),
                           QString::fromUtf8("표가 있는 메모 3개: 표를 텍스트로 가져왔습니다"),
                           QString::fromUtf8("메모 1개의 굵은 글씨를 보통 글씨로 가져왔습니다")}));
}

} // namespace
} // namespace notara
