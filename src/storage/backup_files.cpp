#include "storage/backup_files.h"

#include "model/errors.h"
#include "model/json_checkpoint.h"
#include "storage/validate_notes.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace notara {

namespace {

constexpr const char* kIntegrityFailed = "Backup integrity check failed.";

// --- key order -------------------------------------------------------------------------------

// UTF-8 bytes sort like code points, UTF-16 units do not: a character above U+FFFF is a surrogate
// pair (D800-DFFF) and sorts before U+E000-U+FFFF. Each code point gets a weight that orders like
// its first UTF-16 unit; bytes that are not valid UTF-8 weigh above everything, which keeps the
// order total for any byte string.
std::uint32_t utf16Weight(std::uint32_t codePoint) {
    return codePoint >= 0xE000 && codePoint <= 0xFFFF ? codePoint + 0x110000 : codePoint;
}

std::uint32_t nextWeight(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(at);
    const std::uint32_t invalid = 0x200000u + lead;
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
    } else {
        ++at;
        return invalid;
    }
    if (at + length > text.size()) {
        ++at;
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return invalid;
        }
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        ++at;
        return invalid;
    }
    at += length;
    return utf16Weight(codePoint);
}

bool utf16Less(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        const std::uint32_t a = nextWeight(left, i);
        const std::uint32_t b = nextWeight(right, j);
        if (a != b) {
            return a < b;
        }
    }
    return i == left.size() && j < right.size();
}

// --- scalars ---------------------------------------------------------------------------------

void appendString(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (std::uint8_t(c) < 0x20) {
                out += "\\u00";
                out += kHex[std::uint8_t(c) >> 4];
                out += kHex[std::uint8_t(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

template <typename Integer> void appendInteger(Integer value, std::string& out) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The shortest digits that read back to the same double, laid out as ECMAScript and Dart print
// numbers: plain decimals from 1e-6 up to below 1e21, exponent form outside, and ".0" on whole
// values so that a floating-point number never reads back as an integer.
void appendDouble(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no such number; the writer of stored documents does the same
        return;
    }
    if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view scientific(buffer, std::size_t(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    std::string digits(1, scientific[0]);
    if (e > 1) {
        digits.append(scientific.substr(2, e - 2));
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const int count = int(digits.size());
    const int point = exponent + 1; // digits before the decimal point

    if (value < 0) {
        out += '-';
    }
    if (count <= point && point <= 21) {
        out += digits;
        out.append(std::size_t(point - count), '0');
        out += ".0";
    } else if (0 < point && point <= 21) {
        out.append(digits, 0, std::size_t(point));
        out += '.';
        out.append(digits, std::size_t(point));
    } else if (-6 < point && point <= 0) {
        out += "0.";
        out.append(std::size_t(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "e-" : "e+";
        appendInteger(std::abs(exponent), out);
    }
}

void appendScalar(const Json& value, std::string& out) {
    switch (value.type()) {
    case Json::value_t::null:
        out += "null";
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        appendInteger(value.get<std::int64_t>(), out);
        break;
    case Json::value_t::number_unsigned:
        appendInteger(value.get<std::uint64_t>(), out);
        break;
    case Json::value_t::number_float:
        appendDouble(value.get<double>(), out);
        break;
    case Json::value_t::string:
        appendString(value.get_ref<const std::string&>(), out);
        break;
    default:
        out += value.dump();
        break; // binary values never come from JSON text
    }
}

// --- containers ------------------------------------------------------------------------------

// Written with an explicit stack: a restored file may nest arrays arbitrarily deep inside keys the
// program does not look at, and that must not exhaust the call stack.
class CanonicalWriter {
public:
    explicit CanonicalWriter(std::string& out) : out_(out) {}

    void write(const Json& root) {
        open(root);
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            const bool isObject = top.container->is_object();
            const std::size_t size = isObject ? top.members.size() : top.container->size();
            if (top.next == size) {
                out_ += isObject ? '}' : ']';
                stack_.pop_back();
                continue;
            }
            if (top.next > 0) {
                out_ += ',';
            }
            const Json* element = nullptr;
            if (isObject) {
                appendString(*top.members[top.next].first, out_);
                out_ += ':';
                element = top.members[top.next].second;
            } else {
                element = &(*top.container)[top.next];
            }
            ++top.next;
            open(*element); // may grow the stack; `top` is not used after this
        }
    }

private:
    struct Frame {
        const Json* container = nullptr;
        std::vector<std::pair<const std::string*, const Json*>> members; // objects only, sorted
        std::size_t next = 0;
    };

    void open(const Json& value) {
        if (value.is_object()) {
            Frame frame{&value, {}, 0};
            frame.members.reserve(value.size());
            for (auto it = value.begin(); it != value.end(); ++it) {
                frame.members.emplace_back(&it.key(), &it.value());
            }
            std::sort(frame.members.begin(), frame.members.end(),
                      [](const auto& a, const auto& b) { return utf16Less(*a.first, *b.first); });
            out_ += '{';
            stack_.push_back(std::move(frame));
        } else if (value.is_array()) {
            out_ += '[';
            stack_.push_back(Frame{&value, {}, 0});
        } else {
            appendScalar(value, out_);
        }
    }

    std::string& out_;
    std::vector<Frame> stack_;
};

std::string sha256Hex(std::string_view bytes) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return hash.result().toHex().toStdString();
}

// The digest of {"notes": notes, "settings": settings} without copying the notes into a new
// object: "notes" sorts before "settings", so the canonical text is simply laid out in that order.
std::string contentChecksum(const Json& notes, const Json& settings) {
    std::string text = "{\"notes\":";
    CanonicalWriter(text).write(notes);
    text += ",\"settings\":";
    CanonicalWriter(text).write(settings);
    text += '}';
    return sha256Hex(text);
}

// 1 or 2 for a document of this program (the version compared by value, so 2.0 counts as 2),
// otherwise nothing.
std::optional<int> supportedVersion(const Json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    const Json& app = memberOrNull(document, "app");
    const Json& version = memberOrNull(document, "formatVersion");
    if (!app.is_string() || app.get_ref<const std::string&>() != "Notara" || !version.is_number()) {
        return std::nullopt;
    }
    const double value = version.get<double>();
    if (value == 1 || value == 2) {
        return int(value);
    }
    return std::nullopt;
}

} // namespace

std::string canonicalJson(const Json& value) {
    std::string out;
    CanonicalWriter(out).write(value);
    return out;
}

std::string checksum(const Json& content) {
    return sha256Hex(canonicalJson(content));
}

Json createBackup(Json payloads, Json settings, const Clock& clock) {
    validateNotes(payloads);
    if (!settings.is_object()) {
        throw FormatError("Expected a settings object.");
    }
    std::string digest = contentChecksum(payloads, settings);
    Json document = Json::object();
    document["app"] = "Notara";
    document["formatVersion"] = kBackupFormatVersion;
    document["exportedAt"] = clock.now().toLocal().toIsoString();
    document["notes"] = std::move(payloads);
    document["settings"] = std::move(settings);
    document["sha256"] = std::move(digest);
    return document;
}

QString recoveryCopyPath(const QString& storageFolder, const QString& prefix, const DateTime& time) {
    const QString stem = storageFolder + QStringLiteral("/recovery/") + prefix;
    std::int64_t stamp = time.microsecondsSinceEpoch();
    QString path = stem + QString::number(stamp) + QStringLiteral(".json");
    while (QFileInfo::exists(path)) {
        path = stem + QString::number(++stamp) + QStringLiteral(".json");
    }
    return path;
}

NotaraBackup NotaraBackup::parse(std::string_view utf8Text, const TaskProgress* progress) {
    const auto checkCancelled = [progress] {
        if (progress != nullptr) {
            progress->checkCancelled();
        }
    };
    Json document = progress == nullptr
                        ? parseJson(utf8Text)
                        : parseJson(utf8Text, [progress](std::size_t) { progress->checkCancelled(); });
    checkCancelled();
    if (document.is_array()) {
        validateNotes(document);
        NotaraBackup backup;
        backup.notes = std::move(document);
        return backup;
    }
    const std::optional<int> version = supportedVersion(document);
    if (!version) {
        throw FormatError("Unsupported backup.");
    }
    validateNotes(memberOrNull(document, "notes"));
    checkCancelled();
    NotaraBackup backup;
    backup.notes = std::move(document["notes"]);
    if (const Json& exportedAt = memberOrNull(document, "exportedAt"); exportedAt.is_string()) {
        backup.exportedAt = DateTime::parse(std::string_view(exportedAt.get_ref<const std::string&>()));
    }
    if (*version == 1) {
        return backup;
    }
    const auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object()) {
        throw FormatError(kIntegrityFailed);
    }
    const Json& digest = memberOrNull(document, "sha256");
    if (!digest.is_string() ||
        digest.get_ref<const std::string&>() != contentChecksum(backup.notes, *settings)) {
        throw FormatError(kIntegrityFailed);
    }
    backup.settings = std::move(*settings);
    backup.digest = digest.get<std::string>();
    return backup;
}

QByteArray readBackupFile(const QString& path, TaskProgress* progress) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        throw FileSystemError("Not a regular file.", path);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError("The file could not be read.", path);
    }
    // Replaced by a pipe or device between the test above and the opening.
    if (file.isSequential()) {
        throw FileSystemError("Not a regular file.", path);
    }
    const qint64 size = file.size();
    if (size > kMaxBackupFileBytes) {
        throw BackupTooLarge(path);
    }
    if (progress != nullptr) {
        progress->beginStage(kBackupReading, size);
    }

    constexpr qint64 kChunkBytes = qint64(1) << 20;
    QByteArray bytes;
    bytes.reserve(size + 1);
    for (;;) {
        if (progress != nullptr) {
            progress->checkCancelled();
        }
        // Chunks up to the size found above, then one byte to see whether the file ends there, and
        // never more than one byte beyond the limit: enough to tell a file that grew past it.
        const qint64 start = bytes.size();
        const qint64 wanted = start < size    ? std::min(kChunkBytes, size - start)
                              : start == size ? 1
                                              : kChunkBytes;
        bytes.resize(start + std::min(wanted, kMaxBackupFileBytes + 1 - start));
        const qint64 read = file.read(bytes.data() + start, bytes.size() - start);
        if (read < 0) {
            throw FileSystemError("The file could not be read.", path);
        }
        bytes.resize(start + read);
        if (bytes.size() > kMaxBackupFileBytes) {
            throw BackupTooLarge(path);
        }
        if (read == 0) {
            break;
        }
        if (progress != nullptr) {
            progress->setDone(bytes.size());
        }
    }
    return bytes;
}

void verifyBackupFile(const QString& path, const Json& document) {
    const QByteArray bytes = readFileBytes(path);
    const NotaraBackup written =
        NotaraBackup::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    const Json& digest = memberOrNull(document, "sha256");
    if (!digest.is_string() || written.digest != digest.get<std::string>() ||
        written.notes.size() != memberOrNull(document, "notes").size()) {
        throw FormatError("The backup file differs from the backup written.");
    }
}

} // namespace notara
