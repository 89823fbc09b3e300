/*
 * Checks that a sync file survives writing and reading unchanged, that damaged or malformed
 * content is refused, and that file names still give their sequence after a sync client has
 * renamed a copy. A written file is JSON, a newline, 64 hex digits of SHA-256 over both, and a
 * last newline. The refusal tests mostly start from bytes the writer produced, damage them or edit
 * the JSON and digest it again, and expect an empty optional. The name and id tests work on
 * strings alone.
 */
#include "model/json.h"
#include "sync/sync_file.h"
#include "sync/sync_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notara::sync {
namespace {

const std::string kDevice(32, 'a');
const std::string kOther(32, 'b');

// Fills the optional parts too: an entry with a parent, a payload and a conflict, a purge, applied
// sequences and ancestors. The edits further down reach into entries[0], its first parent, its
// conflict and the ancestors of note 1767571200000000, so these must stay in place when the sample
// changes.
SyncFile sampleFile() {
    SyncFile file;
    file.device = kDevice;
    file.sequence = 7;
    file.writtenAt = 1'767'571'200'000'000LL;
    file.snapshot = true;
    file.applied = {{kOther, 3}};
    // The raw string keeps \" and \n as backslash sequences, so the payload is itself valid JSON.
    // Together with the Korean text it shows that quoting and non-ASCII characters come back byte
    // for byte.
    file.entries.push_back(SyncEntry{NoteVersion{std::string(32, '1'),
                                                 "1767571200000000",
                                                 {std::string(32, '2')},
                                                 5,
                                                 "sync",
                                                 R"({"id":"1767571200000000","body":"한글 \"x\"\n"})"},
                                     false, std::string(32, '5'), std::string(32, '6')});
    // A purge has the flag set and no payload. A payload missing without the flag, or both
    // together, is refused, as two of the cases below check.
    file.entries.push_back(
        SyncEntry{NoteVersion{std::string(32, '3'), "note-2", {}, 6, "purge", {}}, true, {}, {}});
    file.ancestors = {{"1767571200000000", {std::string(32, '2'), std::string(32, '4')}}};
    return file;
}

// The file with its JSON changed by `edit` and a correct digest line, so that only the content's
// own checks can refuse it.
std::string rewritten(const std::function<void(Json&)>& edit) {
    const std::string bytes = writeSyncFile(sampleFile());
    // The last 65 bytes are the 64 digest digits and their newline, so end is where the digest
    // starts. The JSON stops one byte earlier, before its own newline.
    const std::size_t end = bytes.size() - 65;
    Json document = parseJson(std::string_view(bytes).substr(0, end - 1));
    edit(document);
    std::string text = document.dump() + "\n";
    // The digest covers the newline after the JSON as well. Hashing the JSON alone would make
    // every rewritten file fail on its digest instead of on the edit.
    return text + sha256Hex(text) + "\n";
}

TEST(SyncFileTest, RoundTripKeepsEveryFieldAndPayloadBytes) {
    const SyncFile file = sampleFile();
    const std::string bytes = writeSyncFile(file);
    const std::optional<SyncFile> read = readSyncFile(bytes, kDevice);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, file);
    EXPECT_EQ(readSyncFile(bytes), file);
    // Written twice, the same bytes: nothing depends on the moment or the order of maps.
    EXPECT_EQ(writeSyncFile(*read), bytes);
}

TEST(SyncFileTest, EveryTruncationAndEveryFlippedByteReadsAsNothing) {
    // Both loops read the file once per byte of it, so the work grows with the square of its size;
    // a single entry keeps that small.
    SyncFile small;
    small.device = kDevice;
    small.sequence = 1;
    small.entries.push_back(
        SyncEntry{NoteVersion{std::string(32, 'c'), "n", {}, 1, "sync", "{}"}, false, {}, {}});
    const std::string bytes = writeSyncFile(small);
    ASSERT_TRUE(readSyncFile(bytes).has_value());
    // Runs from the empty string up to a file that lacks only its last newline, so even that byte
    // is required.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(readSyncFile(bytes.substr(0, length)).has_value()) << "cut at " << length;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        // XOR with 0x20 turns a into A, so an upper case digest digit is refused although it has
        // the same value. A newline, 0x0a, becomes an asterisk, 0x2a.
        flipped[at] = char(flipped[at] ^ 0x20);
        EXPECT_FALSE(readSyncFile(flipped).has_value()) << "flipped at " << at;
    }
    EXPECT_FALSE(readSyncFile(bytes + "\n").has_value());
}

TEST(SyncFileTest, ContentThatOnlyItsWriterCouldMakeIsRequired) {
    const std::string badId = "../../../../etc/passwd00000000000";
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> cases = {
        {"unknown formatVersion", [](Json& d) { d["formatVersion"] = 2; }},
        {"other format", [](Json& d) { d["format"] = "notara-backup"; }},
        {"device not hex", [](Json& d) { d["device"] = std::string(31, 'a') + "/"; }},
        {"device upper case", [](Json& d) { d["device"] = std::string(32, 'A'); }},
        {"device too short", [](Json& d) { d["device"] = std::string(31, 'a'); }},
        {"sequence zero", [](Json& d) { d["sequence"] = 0; }},
        {"sequence text", [](Json& d) { d["sequence"] = "7"; }},
        {"version id with path", [&](Json& d) { d["entries"][0]["id"] = badId; }},
        {"parent id not hex", [](Json& d) { d["entries"][0]["parents"][0] = std::string(32, 'g'); }},
        {"ancestor id not hex", [](Json& d) { d["ancestors"]["1767571200000000"][0] = "x"; }},
        {"applied device not hex",
         [](Json& d) {
             d["applied"] = {{"..", 1}};
         }},
        {"applied negative",
         [](Json& d) {
             // The device id is well formed here, so the negative number alone must cause the
             // refusal.
             d["applied"] = {{std::string(32, 'b'), -1}};
         }},
        {"entry without payload", [](Json& d) { d["entries"][0].erase("payload"); }},
        {"entry both payload and purge", [](Json& d) { d["entries"][0]["purged"] = true; }},
        {"empty note id", [](Json& d) { d["entries"][0]["note"] = ""; }},
        {"reason with space", [](Json& d) { d["entries"][0]["reason"] = "a b"; }},
        {"entries not a list", [](Json& d) { d["entries"] = Json::object(); }},
        {"no snapshot flag", [](Json& d) { d.erase("snapshot"); }},
        {"conflict id not hex", [](Json& d) { d["entries"][0]["conflict"]["other"] = "/"; }},
    };
    // An unchanged rewrite must still read. Otherwise a mistake in rewritten() would let all the
    // cases below pass without testing their edits.
    ASSERT_TRUE(readSyncFile(rewritten([](Json&) {})).has_value());
    for (const auto& [name, edit] : cases) {
        EXPECT_FALSE(readSyncFile(rewritten(edit)).has_value()) << name;
    }
}

TEST(SyncFileTest, WrongDigestAndDeviceOfAnotherFolderReadAsNothing) {
    std::string bytes = writeSyncFile(sampleFile());
    // The file is intact; it is refused because it names kDevice while the caller expects kOther.
    EXPECT_FALSE(readSyncFile(bytes, kOther).has_value());
    // Overwrites the 64 digits and leaves the final newline, so the layout stays right and only
    // the digest is wrong.
    bytes.replace(bytes.size() - 65, 64, std::string(64, '0'));
    EXPECT_FALSE(readSyncFile(bytes).has_value());
    // Valid JSON without a digest line, and a digest line over nothing.
    EXPECT_FALSE(readSyncFile(R"({"format":"notara-sync"})").has_value());
    EXPECT_FALSE(readSyncFile("\n" + sha256Hex("") + "\n").has_value());
}

TEST(SyncNamesTest, OwnNamesAndEveryClientsCopiesGiveTheSequence) {
    // 0x2a is padded to 16 hex digits. Parsing wants that full width in lower case, so the names
    // below starting with 2a- and 000000000000002A- are refused.
    const std::string name = syncFileName(0x2a, "0123456789abcdef");
    EXPECT_EQ(name, "000000000000002a-0123456789abcdef.notara-sync");
    const std::string stem = "000000000000002a-0123456789abcdef";
    struct Case {
        std::string name;
        bool recognised;
        bool copy;
    };
    const std::vector<Case> cases = {
        {name, true, false},
        {stem + ".sync-conflict-20240102-030405-ABCDEFG.notara-sync", true, true},
        {stem + " (John's conflicted copy 2024-01-02).notara-sync", true, true},
        {stem + " (conflicted copy 2024-01-02 030405).notara-sync", true, true},
        {stem + " (1).notara-sync", true, true},
        {stem + " (12).notara-sync", true, true},
        {stem + "-DESKTOP-PC.notara-sync", true, true},
        {stem + "-LAPTOP_7.notara-sync", true, true},
        // Temporaries and what is not ours.
        {".syncthing." + name + ".tmp", false, false},
        {"~" + name, false, false},
        {name + ".tmp", false, false},
        {"." + name, false, false},
        {stem + ".notara-sync.part", false, false},
        {stem + ".json", false, false},
        {"000000000000002A-0123456789abcdef.notara-sync", false, false},
        {"2a-0123456789abcdef.notara-sync", false, false},
        {stem + ".sync-conflict-2024012-030405-ABCDEFG.notara-sync", false, false},
        {stem + " (a/b conflicted copy).notara-sync", false, false},
        {stem + " (x).notara-sync", false, false},
        {stem + "-.notara-sync", false, false},
        {stem + "-A B.notara-sync", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<SyncFileName> parsed = parseSyncFileName(c.name);
        // ASSERT ends the test at the first mismatch. The copy flag is compared only for
        // recognised names, so it has no effect in the other rows.
        ASSERT_EQ(parsed.has_value(), c.recognised) << c.name;
        if (parsed) {
            // A copy gives the same sequence and nonce as the file it was made from; only isCopy
            // tells them apart.
            EXPECT_EQ(parsed->sequence, 0x2aU) << c.name;
            EXPECT_EQ(parsed->nonce, "0123456789abcdef") << c.name;
            EXPECT_EQ(parsed->isCopy, c.copy) << c.name;
        }
    }
}

TEST(SyncNamesTest, IdsArePlainLowerHexOfTheirLength) {
    EXPECT_TRUE(isPlainId(std::string(32, 'f')));
    EXPECT_FALSE(isPlainId(std::string(33, 'f')));
    // 31 good digits and one bad character make the right length, so it is the character that gets
    // refused.
    EXPECT_FALSE(isPlainId(std::string(31, 'f') + "\\"));
    EXPECT_FALSE(isPlainId(std::string(31, 'f') + "."));
    EXPECT_FALSE(isPlainId(std::string(31, 'f') + "G"));
}

} // namespace
} // namespace notara::sync
