/*
 * Reads zip archives from a seekable device, using zlib for inflating and the CRC. The constructor
 * finds the end record, walks the central directory and fills entries_, refusing bad names and
 * sizes over the limits before any content is unpacked. Later, read() takes one of those entries,
 * finds its data through the local header, unpacks it and checks it against the directory's size
 * and CRC. Both go through readAt, which moves the position of the caller's device, so that device
 * must outlive the archive. Failures are raised as ImportError.
 */
#include "import/zip_archive.h"

#include "import/import_result.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace notara {

namespace {

// The record signatures as little-endian numbers: 0x04034b50 stands for the bytes 50 4B 03 04,
// "PK" and two more.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDirectoryHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr qint64 kEndRecordSize = 22;
// The comment's length is a 16-bit field, so the end record starts at most this far, plus its own
// size, before the end of the file.
constexpr qint64 kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

[[noreturn]] void damaged(const char* what) {
    throw ImportError(ImportFailure::damaged, std::string("Damaged zip archive: ") + what);
}

// Little-endian fields of a record held in memory; reading past its end means a truncated record.
class Fields {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit Fields(QByteArrayView bytes) : bytes_(bytes) {}
    std::uint32_t u16() { return std::uint32_t(byte() | byte() << 8); }
    std::uint32_t u32() { return u16() | u16() << 16; }
    QByteArrayView take(qsizetype n) {
        // Compared with what is left, not by adding to the position, so a large length cannot
        // overflow. The same call serves to skip fields, which are thus checked as well.
        if (n > bytes_.size() - at_) {
            damaged("truncated record");
        }
        const QByteArrayView part = bytes_.sliced(at_, n);
        at_ += n;
        return part;
    }
    qsizetype at() const { return at_; }

private:
    std::uint32_t byte() { return static_cast<unsigned char>(take(1)[0]); }
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

// Entry names become no path here, but a name with ".." or a root is what a path trick looks like,
// and an archive carrying one is not trusted with anything else either.
bool isUnsafeName(const QString& name) {
    if (name.isEmpty() || name.contains(QChar(0))) {
        return true;
    }
    QString path = name;
    // Done before the tests below, so "..\x" is caught as well as "../x".
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':')) {
        return true;
    }
    // Whole parts are compared: "a/../b" is refused, while "notes..old.txt" passes.
    const auto parts = QStringView(path).split(u'/');
    return std::any_of(parts.begin(), parts.end(), [](QStringView part) { return part == u".."; });
}

QString entryName(QByteArrayView raw, bool utf8Flag) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString name = decoder.decode(raw);
    // Old archivers wrote names in the PC's code page without saying so; those that are not UTF-8
    // keep their ASCII part, which is all that is ever matched.
    if (decoder.hasError() && !utf8Flag) {
        // Latin-1 gives each byte a character, so this cannot fail. A name flagged as UTF-8 that
        // is not keeps the decoder's replacement marks instead.
        name = QString::fromLatin1(raw);
    }
    return name;
}

std::optional<QByteArray> inflateRaw(QByteArrayView compressed, std::uint64_t size) {
    // The buffer has exactly the declared size, so a stream cannot unpack to more than the
    // directory announced. Its bytes start out undefined and are returned only when the stream has
    // filled them all.
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits mean a raw deflate stream, which is what a zip entry holds: no zlib
    // header or checksum around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    int status = inflate(&stream, Z_FINISH);
    // An empty output buffer ends a stream that has more to give with Z_BUF_ERROR: more than the
    // directory declared, which is refused like any other mismatch.
    const bool complete = status == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!complete) {
        return std::nullopt;
    }
    return out;
}

} // namespace

ZipArchive::ZipArchive(QIODevice& device, ZipLimits limits) : device_(device), limits_(limits) {
    readDirectory();
}

bool ZipArchive::looksLikeZip(QByteArrayView head) {
    // The second signature is the end record, with which an archive without entries begins.
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

QByteArray ZipArchive::readAt(std::uint64_t offset, std::uint64_t size) const {
    const auto fileSize = std::uint64_t(device_.size());
    // The subtraction is reached only when the offset lies within the file, so it cannot wrap, as
    // offset plus size could. It also refuses a huge declared size before memory is taken for it.
    if (offset > fileSize || size > fileSize - offset) {
        damaged("an entry lies past the end of the file");
    }
    if (!device_.seek(qint64(offset))) {
        damaged("cannot seek");
    }
    QByteArray bytes = device_.read(qint64(size));
    if (std::uint64_t(bytes.size()) != size) {
        damaged("short read");
    }
    return bytes;
}

void ZipArchive::readDirectory() {
    const qint64 fileSize = device_.size();
    if (fileSize < kEndRecordSize) {
        damaged("too short");
    }
    const qint64 tailSize = std::min(fileSize, kEndRecordSize + kMaxCommentSize);
    const QByteArray tail = readAt(std::uint64_t(fileSize - tailSize), std::uint64_t(tailSize));
    // The end record is the last one whose comment reaches exactly to the end of the file.
    qsizetype end = -1;
    // Searched from the back, where a record without a comment sits: its length field, at byte 20,
    // is 0, and 22 bytes reach the end at the first try. A signature that merely occurs inside a
    // comment is passed over unless its own length field also fits.
    for (qsizetype at = tail.size() - kEndRecordSize; at >= 0; --at) {
        if (tail.at(at) == 'P' && tail.sliced(at, 4) == QByteArrayView("PK\x05\x06")) {
            Fields record(QByteArrayView(tail).sliced(at + 20, 2));
            if (at + kEndRecordSize + qsizetype(record.u16()) == tail.size()) {
                end = at;
                break;
            }
        }
    }
    if (end < 0) {
        damaged("no end of central directory");
    }
    Fields record(QByteArrayView(tail).sliced(end, kEndRecordSize));
    record.u32();
    const std::uint32_t disk = record.u16();
    const std::uint32_t directoryDisk = record.u16();
    const std::uint32_t entriesHere = record.u16();
    const std::uint32_t entryCount = record.u16();
    const std::uint32_t directorySize = record.u32();
    const std::uint32_t directoryOffset = record.u32();
    if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount) {
        damaged("split archives are not read");
    }
    // These highest values are ZIP64's sign that the real numbers stand in another record. They
    // are tested before being used as a count, size or offset.
    if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        throw ImportError(ImportFailure::tooLarge, "ZIP64 archives are not read.");
    }
    if (entryCount > limits_.maxEntries) {
        throw ImportError(ImportFailure::tooLarge, "The archive has too many entries.");
    }
    // The offset and size come from the file itself; readAt refuses a directory that would reach
    // past its end.
    const QByteArray directory = readAt(directoryOffset, directorySize);
    Fields fields(directory);
    std::uint64_t total = 0;
    entries_.reserve(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i) {
        // The records follow one another without gaps, so the fields below must be taken in file
        // order and skipped by their exact sizes; a slip there shows up as a bad signature at the
        // next entry.
        if (fields.u32() != kDirectoryHeader) {
            damaged("bad central directory");
        }
        fields.take(4); // versions
        const std::uint32_t flags = fields.u16();
        ZipEntry entry;
        entry.method = std::uint16_t(fields.u16());
        fields.take(4); // time and date
        entry.crc = fields.u32();
        entry.compressedSize = fields.u32();
        entry.size = fields.u32();
        const std::uint32_t nameLength = fields.u16();
        const std::uint32_t extraLength = fields.u16();
        const std::uint32_t commentLength = fields.u16();
        fields.take(8); // disk, attributes
        entry.localHeaderOffset = fields.u32();
        entry.name = entryName(fields.take(nameLength), (flags & 0x800) != 0);
        fields.take(extraLength + commentLength);
        // An encrypted entry is still listed; it fails only when it is read.
        entry.encrypted = (flags & 1) != 0;
        if (isUnsafeName(entry.name)) {
            throw ImportError(ImportFailure::unsafeArchive, "The archive names an entry outside itself.");
        }
        if (entry.size > limits_.maxEntrySize) {
            throw ImportError(ImportFailure::tooLarge, "An entry of the archive is too large.");
        }
        // Summed in 64 bits, as fewer than 65'535 entries of 32-bit sizes cannot overflow it. The
        // sizes are only declared here, but read() holds each entry to its own, so the limit also
        // bounds what is unpacked.
        total += entry.size;
        if (total > limits_.maxTotalSize) {
            throw ImportError(ImportFailure::tooLarge, "The archive unpacks to too much.");
        }
        entries_.push_back(std::move(entry));
    }
}

QByteArray ZipArchive::read(const ZipEntry& entry) const {
    if (entry.encrypted) {
        damaged("encrypted entry");
    }
    if (entry.method != kStored && entry.method != kDeflated) {
        damaged("unknown compression method");
    }
    const QByteArray header = readAt(entry.localHeaderOffset, 30);
    Fields fields(header);
    if (fields.u32() != kLocalHeader) {
        damaged("bad local header");
    }
    // Skips the local copies of the CRC and sizes, which archivers that write as a stream may
    // leave at 0; the directory's values are used instead.
    fields.take(22);
    const std::uint32_t nameLength = fields.u16();
    const std::uint32_t extraLength = fields.u16();
    // The lengths are the local header's own, since its extra field may differ from the
    // directory's. A header at 100 with an 8-byte name and no extra field puts the data at 138.
    const std::uint64_t dataOffset = entry.localHeaderOffset + 30 + nameLength + extraLength;
    const QByteArray data = readAt(dataOffset, entry.compressedSize);
    std::optional<QByteArray> content;
    if (entry.method == kStored) {
        // Stored data is its own content, so the two sizes must agree; if not, the content stays
        // empty and is refused below like a failed inflate.
        if (entry.compressedSize == entry.size) {
            content = data;
        }
    } else {
        content = inflateRaw(data, entry.size);
    }
    if (!content) {
        damaged("an entry does not unpack to its declared size");
    }
    // The CRC is that of the unpacked bytes, so it also catches data that inflates to the right
    // size but the wrong content.
    const auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(content->constData()), z_size_t(content->size()));
    if (crc != entry.crc) {
        damaged("CRC mismatch");
    }
    return *content;
}

} // namespace notara
