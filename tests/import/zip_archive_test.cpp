/*
 * Packs small archives in memory and checks what ZipArchive lists, unpacks and refuses. The
 * reading helper opens an archive and unpacks every entry; the failure helper runs that same path
 * and turns a thrown ImportError into a value. A refusal thus counts the same whether it comes on
 * opening or on reading an entry, and the table of bad archives only has to name the expected
 * kind.
 */
#include "import/import_test_support.h"
#include "import/zip_archive.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace notara {
namespace {

using test::makeZip;
using test::ZipItem;

// Gives the contents in the order of the entries, folder entries included, so indexes match the
// order in which the items were packed.
std::vector<QByteArray> readAll(const QByteArray& zip, ZipLimits limits = {}) {
    QBuffer buffer;
    buffer.setData(zip);
    // The buffer must be open before the archive is built on it, and is declared first so that it
    // outlives the archive.
    buffer.open(QIODevice::ReadOnly);
    const ZipArchive archive(buffer, limits);
    std::vector<QByteArray> contents;
    for (const ZipEntry& entry : archive.entries()) {
        contents.push_back(archive.read(entry));
    }
    return contents;
}

// Empty when every entry was read. An exception other than ImportError is not caught and fails the
// test.
std::optional<ImportFailure> failure(const QByteArray& zip, ZipLimits limits = {}) {
    try {
        readAll(zip, limits);
    } catch (const ImportError& error) {
        return error.failure();
    }
    return std::nullopt;
}

TEST(ZipArchiveTest, StoredAndDeflatedEntriesReadBack) {
    // 10 bytes repeated 5000 times make 50,000, far more than the other entries hold.
    const QByteArray big = QByteArray("Keep note ").repeated(5000);
    const auto contents = readAll(makeZip({
        {"Takeout/Keep/a.json", "{\"title\":\"a\"}", false},
        {"Takeout/Keep/b.json", big, true},
        {"Takeout/Keep/empty.json", "", true},
        {"Takeout/Keep/", "", false},
    }));
    // Four, because the folder entry is listed and read too.
    ASSERT_EQ(contents.size(), 4u);
    EXPECT_EQ(contents[0], "{\"title\":\"a\"}");
    EXPECT_EQ(contents[1], big);
    EXPECT_EQ(contents[2], "");
}

TEST(ZipArchiveTest, NamesListedWithFoldersMarked) {
    const QByteArray zip = makeZip({{"Keep/", "", false}, {"Keep/메모.json", "{}", true}});
    QBuffer buffer;
    buffer.setData(zip);
    buffer.open(QIODevice::ReadOnly);
    const ZipArchive archive(buffer);
    ASSERT_EQ(archive.entries().size(), 2u);
    EXPECT_TRUE(archive.entries()[0].isFolder());
    EXPECT_EQ(archive.entries()[1].name, QString::fromUtf8("Keep/메모.json"));
    EXPECT_FALSE(archive.entries()[1].isFolder());
}

TEST(ZipArchiveTest, HostileOrBrokenArchivesAreRefused) {
    const QByteArray good = makeZip({{"notes.json", QByteArray("x").repeated(1000), true}});
    QByteArray flipped = good;
    // The local header takes 30 bytes and the name "notes.json" 10 more, so with no extra field
    // the data starts at offset 40. Renaming the entry moves that start. XOR with a nonzero value
    // is certain to change the byte, and good keeps its own bytes for the cases below.
    flipped[40] = char(flipped[40] ^ 0x55); // inside the deflated data
    struct Case {
        const char* name;
        QByteArray zip;
        ImportFailure failure;
        // Rows that name no limits run with the defaults.
        ZipLimits limits = {};
    };
    // The limits are the number of entries, the size of one entry and the size of all together.
    // 2000 bytes exceed 1000 for one entry; two entries of 800 each pass that but add up to 1600,
    // over 1500; three entries exceed two.
    const Case cases[] = {
        {"parent folder", makeZip({{"../evil.json", "{}"}}), ImportFailure::unsafeArchive},
        {"parent inside", makeZip({{"Keep/../../evil.json", "{}"}}), ImportFailure::unsafeArchive},
        {"backslash parent", makeZip({{"Keep\\..\\evil.json", "{}"}}), ImportFailure::unsafeArchive},
        {"absolute", makeZip({{"/etc/evil.json", "{}"}}), ImportFailure::unsafeArchive},
        {"drive letter", makeZip({{"C:/evil.json", "{}"}}), ImportFailure::unsafeArchive},
        {"wrong CRC", makeZip({{"a.json", "{}", true, 0x12345678u}}), ImportFailure::damaged},
        {"declared smaller", makeZip({{"a.json", QByteArray(500, 'a'), true, std::nullopt, 10u}}),
         ImportFailure::damaged},
        {"declared larger", makeZip({{"a.json", "abc", false, std::nullopt, 10u}}), ImportFailure::damaged},
        {"truncated", good.left(good.size() - 30), ImportFailure::damaged},
        {"cut in the data", good.left(35) + good.mid(good.indexOf("PK\x01\x02")), ImportFailure::damaged},
        {"corrupt data", flipped, ImportFailure::damaged},
        {"not a zip", QByteArray("PK\x03\x04 and nothing else"), ImportFailure::damaged},
        // A bomb says what it unpacks to in its directory; that is refused before anything is.
        {"entry too large", makeZip({{"a.json", QByteArray(2000, 'a')}}), ImportFailure::tooLarge,
         ZipLimits{10, 1000, 10'000}},
        {"too much in all", makeZip({{"a", QByteArray(800, 'a')}, {"b", QByteArray(800, 'b')}}),
         ImportFailure::tooLarge, ZipLimits{10, 1000, 1500}},
        {"too many entries", makeZip({{"a", "1"}, {"b", "2"}, {"c", "3"}}), ImportFailure::tooLarge,
         ZipLimits{2, 1000, 10'000}},
    };
    for (const Case& c : cases) {
        // An archive that is accepted gives an empty optional, which equals no failure kind, so it
        // is reported as well.
        EXPECT_EQ(failure(c.zip, c.limits), c.failure) << c.name;
    }
}

} // namespace
} // namespace notara
