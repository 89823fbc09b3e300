#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace notara {

struct ZipEntry {
    // The name as the archive spells it, with "/" between folders. Never used as a path.
    QString name;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint16_t method = 0;
    std::uint64_t localHeaderOffset = 0;
    bool encrypted = false;
    bool isFolder() const { return name.endsWith(u'/'); }
};

// The few limits that keep a hostile archive from taking the memory or the disk: an archive whose
// central directory says more is refused as a whole.
struct ZipLimits {
    std::size_t maxEntries = 200'000;
    std::uint64_t maxEntrySize = std::uint64_t(64) << 20;
    // What all the entries hold together, unpacked.
    std::uint64_t maxTotalSize = std::uint64_t(4) << 30;
};

// A reader of the zip archives that exports come in (Takeout, Simplenote): entries stored or
// deflated, no encryption, no ZIP64, no archive split over disks. Opening reads the central
// directory only; an entry is unpacked when it is read, its size held to what the directory
// declared and its CRC checked. Raises ImportError: `damaged` for a truncated or inconsistent
// archive, `unsafeArchive` for an entry named with ".." or an absolute path, `tooLarge` past the
// limits.
class ZipArchive {
public:
    // `device` is open for reading and outlives the archive.
    explicit ZipArchive(QIODevice& device, ZipLimits limits = {});

    const std::vector<ZipEntry>& entries() const { return entries_; }
    QByteArray read(const ZipEntry& entry) const;

    // Whether a file starting with `head` is a zip archive (a local header or an empty archive).
    static bool looksLikeZip(QByteArrayView head);

private:
    void readDirectory();
    QByteArray readAt(std::uint64_t offset, std::uint64_t size) const;

    QIODevice& device_;
    ZipLimits limits_;
    std::vector<ZipEntry> entries_;
};

} // namespace notara
