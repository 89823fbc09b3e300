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
#include <functional>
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
    // The shift moves U+E000-U+FFFF to 0x11E000-0x11FFFF, above the last code point 0x10FFFF and
    // below the weights of invalid bytes. U+FFFD thus sorts after U+1F600, whose first UTF-16 unit
    // is D83D.
    return codePoint >= 0xE000 && codePoint <= 0xFFFF ? codePoint + 0x110000 : codePoint;
}

// Decodes one code point and moves `at` past it; `at` must lie inside the text. A malformed
// sequence uses up one byte only, so decoding resumes at the byte after it and the caller's loop
// still advances.
std::uint32_t nextWeight(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(at);
    // Adding the byte keeps different invalid bytes apart: 0xFF weighs 0x2000FF and 0xFE weighs
    // 0x2000FE.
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
    // A sequence cut off by the end of the text is refused here, before the loop below reads its
    // continuation bytes.
    if (at + length > text.size()) {
        ++at;
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return invalid;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    // Overlong forms, encoded surrogates and values past the Unicode range are invalid. C0 80
    // decodes to 0, below the two-byte minimum of 0x80, and so does not compare equal to a real
    // zero byte.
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
    // A key that is a prefix of the other sorts first. Equal keys give false, as std::sort
    // requires of its comparison.
    return i == left.size() && j < right.size();
}

// --- scalars ---------------------------------------------------------------------------------

void appendString(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Working on bytes is enough for UTF-8: the bytes of a multi-byte character are 0x80 or above,
    // match no case below and are copied unchanged.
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
            // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
            // character without the cast.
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
    // The longest 64-bit value takes 20 characters, sign included. std::to_chars writes no
    // terminator, so the length comes from the returned pointer.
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
    // Negative zero is not less than 0, so the sign test further down would lose its minus;
    // signbit tells the two zeros apart.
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
    // With a single digit the 'e' follows directly, as in "5e-07", and there is no fraction to
    // take over. 1234.5 arrives as "1.2345e+03" and gives digits "12345", exponent 3 and point 4.
    if (e > 1) {
        digits.append(scientific.substr(2, e - 2));
    }
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const int count = int(digits.size());
    const int point = exponent + 1; // digits before the decimal point

    if (value < 0) {
        out += '-';
    }
    // Whole values: 1500 has digits "15" and point 4, so two zeros are added and "1500.0" results.
    // 1e20 has point 21 and still lands here, while 1e21 has point 22 and takes the exponent form.
    if (count <= point && point <= 21) {
        out += digits;
        out.append(std::size_t(point - count), '0');
        out += ".0";
    } else if (0 < point && point <= 21) {
        out.append(digits, 0, std::size_t(point));
        out += '.';
        out.append(digits, std::size_t(point));
    } else if (-6 < point && point <= 0) {
        // 0.00015 has digits "15" and point -3, which gives "0." then "000" then "15". The
        // smallest power of ten written this way is 1e-6, with point -5.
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
        // Going through the integer drops the padding of std::to_chars: "1.5e-07" becomes
        // "1.5e-7".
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
    // Read as unsigned so that values above the signed 64-bit maximum keep their digits. An
    // integer 2 is written "2" and a floating-point 2 as "2.0", so the two have different digests.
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

    // A scalar root is written by `open` alone and the loop never runs. For {"b":[1],"a":2} the
    // root frame writes "a":2, then "b": and an opening bracket; the array frame writes 1 and
    // closes, and the root closes last, giving {"a":2,"b":[1]}.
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
            // Advanced before the nested value is opened, so that this container goes on with its
            // next element once the nested one has closed.
            ++top.next;
            open(*element); // may grow the stack; `top` is not used after this
        }
    }

private:
    // A container that is open but not finished. It points into the document instead of copying,
    // so the document must stay alive and unchanged during the write.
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
            // Only the pointers are sorted; the document keeps its own member order.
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
    // The fixed pieces must match byte for byte what CanonicalWriter produces for such an object:
    // empty notes and settings give {"notes":[],"settings":{}}.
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
    // The type test precedes get_ref, which throws when the value is not a string.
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
    // Taken before the moves below, which hand the contents of both values to the document.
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
    // Only looks for a free name and creates nothing. If stamps 1000 and 1001 are taken, the path
    // ends in 1002.json.
    while (QFileInfo::exists(path)) {
        path = stem + QString::number(++stamp) + QStringLiteral(".json");
    }
    return path;
}

namespace {

// Builds the tree of one value from reader events: a member's value or one note of the list.
class TreeBuilder {
public:
    bool isDone() const { return done_; }
    Json take() { return std::move(root_); }

    template <typename Value> void value(Value&& value) {
        Json* slot = nextSlot();
        *slot = Json(std::forward<Value>(value));
        done_ = open_.empty();
    }
    void start(Json container) {
        Json* slot = nextSlot();
        *slot = std::move(container);
        open_.push_back(slot);
    }
    void key(std::string& name) { key_ = std::move(name); }
    void end() {
        open_.pop_back();
        done_ = open_.empty();
    }

private:
    // Where the next value goes. A pointer on the stack stays valid: its container only grows
    // again once the value inside it is complete and popped.
    Json* nextSlot() {
        if (open_.empty()) {
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(nullptr);
            return &container.back();
        }
        // A repeated key takes the last value, as the tree reader does.
        return &container[key_];
    }

    Json root_;
    std::vector<Json*> open_;
    std::string key_;
    bool done_ = false;
};

// Reads a backup document without decoding it as one tree: each note of the list is decoded on
// its own, checked, added to the digest and handed on, and only the few members a restore needs
// are kept. The memory a restore takes is then the text and the notes, not a tree many times the
// text's size.
class BackupReader : public JsonEvents {
public:
    using Sink = std::function<void(Json payload)>;
    BackupReader(const TaskProgress* progress, Sink sink) : progress_(progress), sink_(std::move(sink)) {
        digestText_ = "{\"notes\":[";
    }

    // The document's members a restore reads; the notes went to the sink.
    Json members = Json::object();
    bool isList() const { return root_ == Root::list; }
    bool isObject() const { return root_ == Root::object; }
    // "notes" was there and was a list (for a bare list, the list itself).
    bool notesListed() const { return notesListed_; }
    bool notesRepeated() const { return notesRepeated_; }
    // The first validation message of the notes, in list order.
    const char* noteProblem() const { return noteProblem_; }
    // The digest over {"notes": ..., "settings": settings}, as contentChecksum gives it.
    std::string digest(const Json& settings) {
        digestText_ += "],\"settings\":";
        CanonicalWriter(digestText_).write(settings);
        digestText_ += '}';
        hash_.addData(QByteArrayView(digestText_.data(), qsizetype(digestText_.size())));
        return hash_.result().toHex().toStdString();
    }

    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
    bool string(string_t& value) override { return scalar(std::move(value)); }
    bool binary(binary_t&) override { throw FormatError("Unsupported backup."); }
    bool start_object(std::size_t) override { return start(Json::object()); }
    bool start_array(std::size_t) override { return start(Json::array()); }
    bool key(string_t& name) override {
        if (tree_) {
            tree_->key(name);
        } else if (skipping_ == 0 && depth_ == 1 && root_ == Root::object) {
            member_ = std::move(name);
        }
        return true;
    }
    bool end_object() override { return end(); }
    bool end_array() override { return end(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        throw FormatError(error.what());
    }

private:
    enum class Root { none, scalar, object, list };
    static constexpr std::size_t kUnlimited = std::size_t(-1);

    // The value about to start is a note of the list.
    bool atNote() const { return (root_ == Root::list && depth_ == 1) || (inNotes_ && depth_ == 2); }

    bool scalar(Json value) {
        if (tree_) {
            tree_->value(std::move(value));
            return finishTree();
        }
        if (skipping_ > 0) {
            return true;
        }
        if (depth_ == 0) {
            root_ = Root::scalar;
        } else if (atNote()) {
            note(std::move(value));
        } else if (depth_ == 1 && root_ == Root::object) {
            memberValue(std::move(value));
        }
        return true;
    }

    bool start(Json container) {
        if (tree_) {
            tree_->start(std::move(container));
            return true;
        }
        if (skipping_ > 0) {
            ++skipping_;
            return true;
        }
        if (depth_ == 0) {
            root_ = container.is_array() ? Root::list : Root::object;
            notesListed_ = root_ == Root::list;
        } else if (atNote()) {
            beginTree(std::move(container), Target::note);
            return true;
        } else if (depth_ == 1 && root_ == Root::object) {
            if (member_ == "notes") {
                notesRepeated_ = notesRepeated_ || notesSeen_;
                notesSeen_ = true;
                if (container.is_array()) {
                    notesListed_ = true;
                    inNotes_ = true;
                    ++depth_;
                    return true;
                }
                notesListed_ = false;
                ++skipping_;
                return true;
            }
            if (isKept(member_)) {
                beginTree(std::move(container), Target::member);
                return true;
            }
            ++skipping_;
            return true;
        }
        ++depth_;
        return true;
    }

    bool end() {
        if (tree_) {
            tree_->end();
            return finishTree();
        }
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        if (inNotes_ && depth_ == 2) {
            inNotes_ = false;
        }
        --depth_;
        return true;
    }

    enum class Target { note, member };
    void beginTree(Json container, Target target) {
        tree_.emplace();
        target_ = target;
        tree_->start(std::move(container));
    }
    bool finishTree() {
        if (!tree_->isDone()) {
            return true;
        }
        Json value = tree_->take();
        tree_.reset();
        if (target_ == Target::note) {
            note(std::move(value));
        } else {
            memberValue(std::move(value));
        }
        return true;
    }

    static bool isKept(const std::string& name) {
        return name == "app" || name == "formatVersion" || name == "exportedAt" || name == "settings" ||
               name == "sha256";
    }
    void memberValue(Json value) {
        if (member_ == "notes") {
            notesRepeated_ = notesRepeated_ || notesSeen_;
            notesSeen_ = true;
            notesListed_ = false;
        } else if (isKept(member_)) {
            members[member_] = std::move(value);
        }
    }

    void note(Json payload) {
        if (progress_ != nullptr) {
            progress_->checkCancelled();
        }
        if (noteProblem_ != nullptr) {
            return;
        }
        if (const char* problem = validator_.check(payload)) {
            noteProblem_ = problem;
            return;
        }
        if (notes_++ > 0) {
            digestText_ += ',';
        }
        CanonicalWriter(digestText_).write(payload);
        // The digest's text is hashed in stretches, so it never holds more than about one note.
        if (digestText_.size() >= kHashStretch) {
            hash_.addData(QByteArrayView(digestText_.data(), qsizetype(digestText_.size())));
            digestText_.clear();
        }
        sink_(std::move(payload));
    }

    static constexpr std::size_t kHashStretch = std::size_t(1) << 16;

    const TaskProgress* progress_;
    Sink sink_;
    Root root_ = Root::none;
    // Containers open around the reader's place, not counting those inside a tree being built or
    // a value being skipped.
    int depth_ = 0;
    int skipping_ = 0;
    std::string member_;
    bool inNotes_ = false;
    bool notesSeen_ = false;
    bool notesListed_ = false;
    bool notesRepeated_ = false;
    std::optional<TreeBuilder> tree_;
    Target target_ = Target::note;
    NoteListValidator validator_;
    const char* noteProblem_ = nullptr;
    std::size_t notes_ = 0;
    std::string digestText_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

} // namespace

NotaraBackup NotaraBackup::read(std::string_view utf8Text, const TaskProgress* progress,
                                const std::function<void(Json payload)>& eachNote) {
    BackupReader reader(progress, eachNote);
    if (progress == nullptr) {
        parseJsonEvents(utf8Text, reader);
    } else {
        parseJsonEvents(utf8Text, reader, [progress](std::size_t) { progress->checkCancelled(); });
    }
    if (progress != nullptr) {
        progress->checkCancelled();
    }
    NotaraBackup backup;
    if (reader.isList()) {
        if (reader.noteProblem() != nullptr) {
            throw FormatError(reader.noteProblem());
        }
        return backup;
    }
    const std::optional<int> version = reader.isObject() ? supportedVersion(reader.members) : std::nullopt;
    // A second list of notes could only mean one of them is not what the digest covers.
    if (!version || reader.notesRepeated()) {
        throw FormatError("Unsupported backup.");
    }
    if (!reader.notesListed()) {
        throw FormatError("Expected a note list.");
    }
    if (reader.noteProblem() != nullptr) {
        throw FormatError(reader.noteProblem());
    }
    if (const Json& exportedAt = memberOrNull(reader.members, "exportedAt"); exportedAt.is_string()) {
        backup.exportedAt = DateTime::parse(std::string_view(exportedAt.get_ref<const std::string&>()));
    }
    if (*version == 1) {
        return backup;
    }
    const auto settings = reader.members.find("settings");
    if (settings == reader.members.end() || !settings->is_object()) {
        throw FormatError(kIntegrityFailed);
    }
    const Json& digest = memberOrNull(reader.members, "sha256");
    if (!digest.is_string() || digest.get_ref<const std::string&>() != reader.digest(*settings)) {
        throw FormatError(kIntegrityFailed);
    }
    backup.settings = std::move(*settings);
    backup.digest = digest.get<std::string>();
    return backup;
}

NotaraBackup NotaraBackup::parse(std::string_view utf8Text, const TaskProgress* progress) {
    Json notes = Json::array();
    NotaraBackup backup =
        read(utf8Text, progress, [&notes](Json payload) { notes.push_back(std::move(payload)); });
    backup.notes = std::move(notes);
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
    // The extra byte leaves room for the end-of-file probe, so a file that keeps its size is read
    // without growing the buffer.
    bytes.reserve(size + 1);
    for (;;) {
        if (progress != nullptr) {
            progress->checkCancelled();
        }
        // Chunks up to the size found above, then one byte to see whether the file ends there, and
        // never more than one byte beyond the limit: enough to tell a file that grew past it.
        const qint64 start = bytes.size();
        // A file of 2.5 MiB is read as 1, 1 and 0.5 MiB, then the one-byte probe returns 0 and
        // ends the loop. If the probe finds a byte, the file has grown and whole chunks follow.
        const qint64 wanted = start < size    ? std::min(kChunkBytes, size - start)
                              : start == size ? 1
                                              : kChunkBytes;
        // `start` never exceeds the limit here, as the check below has thrown by then. At least
        // one byte is therefore requested, and a read of 0 cannot come from an empty request.
        bytes.resize(start + std::min(wanted, kMaxBackupFileBytes + 1 - start));
        const qint64 read = file.read(bytes.data() + start, bytes.size() - start);
        if (read < 0) {
            throw FileSystemError("The file could not be read.", path);
        }
        // A read may deliver less than requested; the unused tail is cut off so that the next pass
        // continues right after the last real byte.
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
    std::size_t notes = 0;
    const NotaraBackup written = NotaraBackup::read(std::string_view(bytes.constData(), size_t(bytes.size())),
                                                    nullptr, [&notes](const Json&) { ++notes; });
    const Json& digest = memberOrNull(document, "sha256");
    if (!digest.is_string() || written.digest != digest.get<std::string>() ||
        notes != memberOrNull(document, "notes").size()) {
        throw FormatError("The backup file differs from the backup written.");
    }
}

} // namespace notara
