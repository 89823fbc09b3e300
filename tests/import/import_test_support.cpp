/*
 * Builds input for importer tests and checks what comes back. makeZip turns a list of entries into
 * archive bytes, fixture and copyFixtureFolder bring stored samples into a test, and importPath
 * runs detection and then reading on a path. The expect functions compare a result with
 * hand-written values through gtest, so a mismatch fails the test that called them. importFailure
 * takes the same route as importPath but hands back the error as a value to compare.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zlib.h>

namespace notara::test {

namespace {

void put16(QByteArray& out, std::uint32_t value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Little-endian, low half first: 0x04034b50 comes out as the bytes 50 4B 03 04.
void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Negative window bits make zlib leave out its own header and checksum, because a zip entry of
// method 8 holds the bare deflate stream.
QByteArray rawDeflate(const QByteArray& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after deflateInit2, as it depends on those settings; with that much
    // room one deflate call with Z_FINISH completes the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray makeZip(const std::vector<ZipItem>& items) {
    QByteArray archive;
    QByteArray directory;
    for (const ZipItem& item : items) {
        const QByteArray stored = item.deflated ? rawDeflate(item.data) : item.data;
        // The CRC and the size describe the uncompressed data, even for a deflated entry. A value
        // given in the item replaces the real one in both headers, while the stored length stays
        // true, so a reader can still walk the archive.
        const auto crc = item.crc.value_or(
            std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(item.data.constData()), uInt(item.data.size()))));
        const std::uint32_t size = item.declaredSize.value_or(std::uint32_t(item.data.size()));
        // Taken before the local header is appended, since the directory record must point at the
        // header's first byte; the first entry gets 0.
        const auto offset = std::uint32_t(archive.size());
        const std::uint32_t method = item.deflated ? 8 : 0;
        // Local header, then the data.
        put32(archive, 0x04034b50);
        put16(archive, 20);
        // Bit 11 of the zip flags: the name is UTF-8.
        put16(archive, 0x800);
        put16(archive, method);
        put32(archive, 0);
        put32(archive, crc);
        put32(archive, std::uint32_t(stored.size()));
        put32(archive, size);
        put16(archive, std::uint32_t(item.name.size()));
        put16(archive, 0);
        archive.append(item.name);
        archive.append(stored);
        // Its central directory record.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x800);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, std::uint32_t(stored.size()));
        put32(directory, size);
        put16(directory, std::uint32_t(item.name.size()));
        put32(directory, 0); // extra field and comment lengths
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(item.name);
    }
    // The directory starts where the last entry's data ends, so this is read before the directory
    // is appended.
    const auto directoryOffset = std::uint32_t(archive.size());
    archive.append(directory);
    put32(archive, 0x06054b50);
    // Two 16-bit disk numbers, both zero for an archive in one piece.
    put32(archive, 0);
    put16(archive, std::uint32_t(items.size()));
    put16(archive, std::uint32_t(items.size()));
    put32(archive, std::uint32_t(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

// A file that will not open fails the test without stopping it, and the caller goes on with empty
// bytes.
QByteArray fixture(const QString& relative) {
    QFile file(QStringLiteral(NOTARA_IMPORT_FIXTURES) + u'/' + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

// Copies just the files directly in the folder, not its subfolders. The name may have several
// levels, such as Takeout/Keep.
QString copyFixtureFolder(const TempDir& dir, const QString& relative, const QString& name) {
    const QString source = QStringLiteral(NOTARA_IMPORT_FIXTURES) + u'/' + relative;
    QDirIterator it(source, QDir::Files);
    while (it.hasNext()) {
        it.next();
        dir.writeFile(name + u'/' + it.fileName(), fixture(relative + u'/' + it.fileName()));
    }
    return dir.file(name);
}

ImportResult importPath(const QString& path, const Clock& clock, const QString& language) {
    ImportOptions options;
    options.clock = &clock;
    options.languageCode = language;
    return readSource(detectSource(path), options);
}

void expectNote(const ImportedNote& actual, const ExpectedNote& expected) {
    SCOPED_TRACE(expected.title.toStdString());
    const Note& note = actual.note;
    EXPECT_EQ(note.title, expected.title);
    EXPECT_EQ(note.body, expected.body);
    EXPECT_EQ(note.folder, expected.folder);
    EXPECT_EQ(note.tags, expected.tags);
    // Only text and state are compared, because item identifiers are new at each import.
    std::vector<std::pair<QString, bool>> checklist;
    for (const ChecklistItem& item : note.checklistItems) {
        checklist.emplace_back(item.text, item.isChecked);
    }
    EXPECT_EQ(checklist, expected.checklist);
    EXPECT_EQ(note.isPinned, expected.isPinned);
    EXPECT_EQ(note.isTrashed(), expected.isTrashed);
    EXPECT_EQ(note.hasAutomaticTitle, expected.hasAutomaticTitle);
    EXPECT_EQ(note.colorValue, expected.light);
    EXPECT_EQ(note.darkColorValue, expected.dark);
    EXPECT_EQ(actual.contentKey.size(), 64);
}

QStringList titles(const ImportResult& result) {
    QStringList list;
    for (const ImportedNote& note : result.notes) {
        list.append(note.note.title);
    }
    return list;
}

void expectLosses(const ImportResult& result, const std::vector<ExpectedLoss>& expected) {
    // Stops this helper when the lengths differ, which keeps the indexing below in range.
    ASSERT_EQ(result.report.losses.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ImportLossEntry& actual = result.report.losses[i];
        EXPECT_EQ(actual.loss, expected[i].loss) << i;
        EXPECT_EQ(actual.count, expected[i].count) << i;
        EXPECT_EQ(actual.affectedNotes, expected[i].notes) << i;
    }
}

// Only ImportError is turned into a value; another exception leaves the function and fails the
// test.
std::optional<ImportFailure> importFailure(const QString& path, const Clock& clock) {
    try {
        importPath(path, clock);
    } catch (const ImportError& error) {
        return error.failure();
    }
    return std::nullopt;
}

} // namespace notara::test
