// Text of unknown encoding, and the zip reader over the same bytes. A text read as UTF-8 or UTF-16
// encodes back to exactly its bytes; one read as CP949 has one code unit per ASCII byte or byte
// pair, never a replacement character. The zip reader refuses or reads each entry to its declared
// size; its refusals are ImportErrors, never a fault.

#include "import/readers.h"
#include "import/text_decoding.h"
#include "import/zip_archive.h"
#include "import_fuzz_support.h"

#include <QBuffer>
#include <QStringEncoder>

using namespace notara;

namespace {

void checkDecoding(const QByteArray& bytes) {
    const auto decoded = decodeText(bytes);
    if (!decoded) {
        return;
    }
    const QString& text = decoded->text;
    switch (decoded->encoding) {
    case TextEncoding::utf8:
        FUZZ_CHECK(text.toUtf8() == bytes);
        break;
    case TextEncoding::utf8Bom:
        FUZZ_CHECK("\xEF\xBB\xBF" + text.toUtf8() == bytes);
        break;
    case TextEncoding::utf16LeBom:
    case TextEncoding::utf16BeBom: {
        QStringEncoder encoder(decoded->encoding == TextEncoding::utf16LeBom ? QStringConverter::Utf16LE
                                                                              : QStringConverter::Utf16BE);
        FUZZ_CHECK(QByteArray(bytes.first(2)) + QByteArray(encoder.encode(text)) == bytes);
        break;
    }
    case TextEncoding::cp949: {
        // Every non-ASCII character took a lead and a trail byte (trails may lie in ASCII's range).
        qsizetype pairs = 0;
        for (const QChar c : text) {
            pairs += c.unicode() >= 0x80;
        }
        FUZZ_CHECK(bytes.size() == text.size() + pairs);
        FUZZ_CHECK(!text.contains(QChar::ReplacementCharacter));
        break;
    }
    }
}

void checkZip(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const ZipArchive archive(buffer, ZipLimits{1000, 1 << 20, 4 << 20});
        for (const ZipEntry& entry : archive.entries()) {
            const QStringList parts = QString(entry.name).replace(u'\\', u'/').split(u'/');
            FUZZ_CHECK(!parts.contains(QStringLiteral("..")) && !entry.name.startsWith(u'/'));
            try {
                FUZZ_CHECK(std::uint64_t(archive.read(entry).size()) == entry.size);
            } catch (const ImportError&) {
            }
        }
    } catch (const ImportError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkDecoding(bytes);
    checkZip(bytes);
    fuzz::checkImport([&](import_detail::ImportContext& context) {
        import_detail::readTextFile({QStringLiteral("folder/note.md"), bytes, std::nullopt, std::nullopt}, context);
    });
    return 0;
}
