/*
 * Checks the backup document from end to end: building it, checking its digest, parsing it back,
 * reading it from disk and verifying a saved file. Most tests start from one shared sample
 * document, copy it, change one thing, dump the copy to text and compare the message the parser
 * throws with the one expected. The sample's digest comes from outside the program, so it also
 * anchors the canonical text from which digests are computed. Later tests leave the sample for
 * number and key formatting, nesting depth, file kinds and sizes, and cancellation partway through
 * the work.
 */
#include "model/errors.h"
#include "model/json_checkpoint.h"
#include "storage/backup_files.h"
#include "storage/validate_notes.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace notara {
namespace {

using Pointer = Json::json_pointer;

// Tests compare these messages word for word, so a change of wording in the parser has to be made
// here as well.
constexpr const char* kIntegrityFailed = "Backup integrity check failed.";
constexpr const char* kUnsupported = "Unsupported backup.";

// A version 2 document whose digest was computed by another program.
std::string sampleText() {
    // The macro has to expand to a string literal, because QStringLiteral builds its data at
    // compile time.
    QFile file(QStringLiteral(NOTARA_BACKUP_SAMPLE));
    // EXPECT is used because the ASSERT macros return without a value and so can't stand in a
    // function that returns a string. If the open fails, the function goes on and returns an empty
    // text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Parsed once, on the first call, and then shared by the tests as a const reference. A test that
// wants a variant has to copy it first. Should the parse throw, the static stays uninitialised and
// the next call tries again.
const Json& sample() {
    static const Json document = parseJson(sampleText());
    return document;
}

// The message parse fails with, or "" when it succeeds.
std::string parseFailure(const std::string& text) {
    // An empty result stands for success, so a test expecting a refusal compares with the exact
    // message. An exception that is not a FormatError leaves this function and fails the calling
    // test.
    try {
        NotaraBackup::parse(text);
    } catch (const FormatError& error) {
        return error.what();
    }
    return "";
}

// Goes through text rather than handing over the value, so the parser sees what a file would hold.
// Number kinds survive the trip: a float 15.0 is dumped as "15.0" and read back as a float.
std::string parseFailure(const Json& document) {
    return parseFailure(document.dump(2));
}

// Walks depth first and records the pointer of each scalar. From "/notes", the value
// [{"a":1,"b":[2]}] gives /notes/0/a and /notes/0/b/0. An empty object or array adds nothing, so
// the loops built on this list don't touch it.
void collectLeaves(const Json& value, const Pointer& at, std::vector<Pointer>& leaves) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            collectLeaves(it.value(), at / it.key(), leaves);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            collectLeaves(value[i], at / i, leaves);
        }
    } else {
        leaves.push_back(at);
    }
}

// Gives a different value of the same type, so that a mismatch comes from the value and not from
// its kind: 15.0 becomes 16.0, "a" becomes "ax", true becomes false. Null has no second value and
// becomes the number 0.
Json changedValue(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() + 1;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() + 1;
    case Json::value_t::number_float:
        return value.get<double>() + 1;
    case Json::value_t::string:
        return value.get<std::string>() + "x";
    case Json::value_t::boolean:
        return !value.get<bool>();
    default:
        return 0;
    }
}

// Every object's members in reverse order, at every depth.
Json reversedMembers(const Json& value) {
    // This has an effect because Json keeps members in the order they were inserted, as the key
    // order checked in DocumentRoundTripsCompactAndIndented shows. {"a":1,"b":2} comes out as
    // {"b":2,"a":1}.
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.crbegin(); it != value.crend(); ++it) {
            out[it.key()] = reversedMembers(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        // Elements keep their order, since the order of a list is part of what the digest covers.
        // Only the objects inside them are turned round.
        Json out = Json::array();
        for (const Json& element : value) {
            out.push_back(reversedMembers(element));
        }
        return out;
    }
    return value;
}

TEST(NotaraBackupTest, IndependentSampleParses) {
    const NotaraBackup backup = NotaraBackup::parse(sampleText());
    EXPECT_EQ(backup.notes, sample()["notes"]);
    ASSERT_TRUE(backup.settings.has_value());
    EXPECT_EQ(*backup.settings, sample()["settings"]);
    EXPECT_EQ(backup.exportedAt, DateTime::fromLocalFields({2024, 3, 5, 11, 0, 0, 0}));
    EXPECT_EQ(backup.digest, sample()["sha256"].get<std::string>());

    // The digest is taken over an object of just these two members. The app name, the format
    // version and the export time are outside it, which is why they can differ without a digest
    // failure.
    const Json content = {{"notes", sample()["notes"]}, {"settings", sample()["settings"]}};
    EXPECT_EQ(checksum(content), sample()["sha256"].get<std::string>());
    const std::string canonical = canonicalJson(content);
    // These three make sure the sample really contains a whole-valued float, a tab and a control
    // character. Without them the outside digest would no longer vouch for how those are written.
    EXPECT_NE(canonical.find("\"fontSize\":15.0"), std::string::npos);
    EXPECT_NE(canonical.find("\\t"), std::string::npos);
    EXPECT_NE(canonical.find("\\u0001"), std::string::npos);
}

// Each value, each member and the order of notes, tags and palettes is covered by the digest. A
// change that also breaks a payload is reported with the payload's own message first.
TEST(NotaraBackupTest, AnyChangeToNotesOrSettingsIsDetected) {
    std::vector<std::pair<std::string, Json>> variants;
    std::vector<Pointer> leaves;
    collectLeaves(sample()["notes"], Pointer("/notes"), leaves);
    collectLeaves(sample()["settings"], Pointer("/settings"), leaves);
    for (const Pointer& leaf : leaves) {
        // A fresh copy for each leaf keeps a variant down to a single change, so one undetected
        // change can't hide behind another.
        Json document = sample();
        document[leaf] = changedValue(document[leaf]);
        variants.emplace_back("changed " + leaf.to_string(), std::move(document));
    }
    // The sample must keep at least three notes and a checklist item in the first one, or these
    // pointers lead nowhere.
    for (const Pointer& owner : {Pointer("/notes/0"), Pointer("/notes/1"), Pointer("/notes/2"),
                                 Pointer("/notes/0/checklistItems/0"), Pointer("/settings")}) {
        // The loop walks the shared sample while the erase is done on a copy, so the iteration
        // isn't disturbed.
        for (const auto& member : sample()[owner].items()) {
            Json document = sample();
            document[owner].erase(member.key());
            variants.emplace_back("removed " + owner.to_string() + "/" + member.key(), std::move(document));
        }
        Json document = sample();
        // An unknown member has to be noticed as well, not just a lost or altered one.
        document[owner]["added"] = true;
        variants.emplace_back("added to " + owner.to_string(), std::move(document));
    }
    Json swappedNotes = sample();
    std::swap(swappedNotes["notes"][0], swappedNotes["notes"][1]);
    variants.emplace_back("notes reordered", std::move(swappedNotes));
    // Both lists need elements that read differently backwards. A list with one tag would be
    // unchanged by the reversal, and the expected failure would not come.
    for (const char* list : {"/notes/0/tags", "/settings/lightPalette"}) {
        Json document = sample();
        std::reverse(document[Pointer(list)].begin(), document[Pointer(list)].end());
        variants.emplace_back(std::string(list) + " reordered", std::move(document));
    }
    Json integerFontSize = sample();
    // 15 and 15.0 are equal as numbers, but the canonical text writes "15" for one and "15.0" for
    // the other, so the digests differ.
    integerFontSize["settings"]["fontSize"] = 15;
    variants.emplace_back("font size as an integer", std::move(integerFontSize));

    int digestFailures = 0;
    for (const auto& [label, document] : variants) {
        // The expected message is worked out by running the validator on the same notes. If it
        // throws, parse must report that message; if it passes, only the digest is left to object.
        // A changed setting takes the second way, since the validator is given just the notes.
        std::string expected = kIntegrityFailed;
        try {
            validateNotes(document["notes"]);
            ++digestFailures;
        } catch (const FormatError& error) {
            expected = error.what();
        }
        EXPECT_EQ(parseFailure(document), expected) << label;
    }
    // Lower bounds against an empty success: a sample that shrank, or a validator that rejected
    // nearly everything before the digest was reached, would leave the loop above proving little.
    EXPECT_GT(leaves.size(), 50u);
    EXPECT_GT(digestFailures, 60);
}

TEST(NotaraBackupTest, PresentationOfTheDocumentDoesNotMatter) {
    Json otherTime = sample();
    otherTime["exportedAt"] = "1999-01-01T00:00:00.000";
    Json wholeVersion = sample();
    // The version is judged by its numeric value, so 2.0 counts as 2, whereas 1.5 is refused in
    // ForeignDocumentsAreUnsupported.
    wholeVersion["formatVersion"] = 2.0;
    // The digest is recomputed from the parsed values and not from the bytes of the file, so
    // indentation and member order may change freely.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"other exportedAt", otherTime.dump(2)},
        {"compact", sample().dump()},
        {"indent 7", sample().dump(7)},
        {"members reversed everywhere", reversedMembers(sample()).dump(1, '\t')},
        {"formatVersion 2.0", wholeVersion.dump()},
    };
    for (const auto& [label, text] : texts) {
        EXPECT_EQ(parseFailure(text), "") << label;
    }
}

TEST(NotaraBackupTest, MissingOrMalformedIntegrityMembersFail) {
    const auto without = [](const char* key) {
        Json document = sample();
        document.erase(key);
        return document;
    };
    const auto with = [](const char* key, Json value) {
        Json document = sample();
        document[key] = std::move(value);
        return document;
    };
    std::string upper = sample()["sha256"].get<std::string>();
    // The digest is compared with regard to case: the same hex digits in capitals are refused.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
    // In version 2 a missing or non-object "settings" is reported as an integrity failure, without
    // a message of its own.
    for (const Json& document :
         {with("sha256", upper), without("sha256"), with("sha256", 1), without("settings"),
          with("settings", Json::array()), with("settings", nullptr)}) {
        EXPECT_EQ(parseFailure(document), kIntegrityFailed) << document.dump();
    }
}

TEST(NotaraBackupTest, OlderFormsParseWithoutSettings) {
    // Version 1 has no checked digest. The bad "sha256" and the wrongly typed "settings" set below
    // must be ignored rather than refused, and both fields stay empty in the result, while the
    // export time is still read.
    for (const Json& version : {Json(1), Json(1.0)}) {
        Json document = sample();
        document["formatVersion"] = version;
        document["sha256"] = "not checked";
        document["settings"] = Json::array();
        const NotaraBackup backup = NotaraBackup::parse(document.dump());
        EXPECT_EQ(backup.notes, sample()["notes"]);
        EXPECT_FALSE(backup.settings.has_value());
        EXPECT_FALSE(backup.digest.has_value());
        EXPECT_TRUE(backup.exportedAt.has_value());
    }

    // A plain array of notes at the top level is accepted too. It has nowhere to hold settings or
    // a time, so these stay empty.
    const NotaraBackup bare = NotaraBackup::parse(sample()["notes"].dump());
    EXPECT_EQ(bare.notes, sample()["notes"]);
    EXPECT_FALSE(bare.settings.has_value());
    EXPECT_FALSE(bare.exportedAt.has_value());

    // A creation time that is no date-time is simply not known.
    Json undated = sample();
    undated["exportedAt"] = "yesterday";
    EXPECT_FALSE(NotaraBackup::parse(undated.dump()).exportedAt.has_value());

    // A list without notes is a valid backup of nothing, unlike the empty text, which
    // NoteListProblemsUseTheValidationMessages expects to throw.
    const NotaraBackup empty = NotaraBackup::parse("[]");
    EXPECT_TRUE(empty.notes.empty());
    EXPECT_FALSE(empty.settings.has_value());
}

TEST(NotaraBackupTest, ForeignDocumentsAreUnsupported) {
    const auto withMember = [](const char* key, Json value) {
        Json document = sample();
        document[key] = std::move(value);
        return document.dump();
    };
    Json noApp = sample();
    noApp.erase("app");
    Json noVersion = sample();
    noVersion.erase("formatVersion");
    // The app name must match exactly, case included. The version must be a number equal to a
    // known one: the string "2", true and 1.5 are all refused. At the top level an object without
    // the right members is as foreign as a lone string, number or null.
    const std::vector<std::string> texts = {
        withMember("app", "notara"),
        withMember("app", "NOTARA"),
        withMember("app", "Vindra"),
        withMember("app", 1),
        noApp.dump(),
        withMember("formatVersion", 3),
        withMember("formatVersion", "2"),
        withMember("formatVersion", 1.5),
        withMember("formatVersion", true),
        noVersion.dump(),
        "\"Notara\"",
        "42",
        "null",
        "true",
        "{}",
    };
    for (const std::string& text : texts) {
        // The cut keeps a failure report short, as most of these texts hold the whole sample. For
        // a shorter text such as "{}", substr returns what there is.
        EXPECT_EQ(parseFailure(text), kUnsupported) << text.substr(0, 120);
    }
}

TEST(NotaraBackupTest, NoteListProblemsUseTheValidationMessages) {
    const auto withNotes = [](Json notes, int version) {
        Json document = sample();
        document["formatVersion"] = version;
        // A discarded value serves as the mark for "leave the member out". Null could not do so,
        // being a value the document might really contain.
        if (notes.is_discarded()) {
            document.erase("notes");
        } else {
            document["notes"] = std::move(notes);
        }
        return document.dump();
    };
    // With version 2 the sample's digest no longer fits the altered notes, yet the note message is
    // expected. That fixes the order inside parse: the list is validated before the digest is
    // compared.
    for (int version : {1, 2}) {
        EXPECT_EQ(parseFailure(withNotes(Json(Json::value_t::discarded), version)), "Expected a note list.");
        EXPECT_EQ(parseFailure(withNotes(Json::object(), version)), "Expected a note list.");
    }

    Json repeated = sample()["notes"];
    repeated.push_back(repeated[0]);
    EXPECT_EQ(parseFailure(repeated.dump()), "Invalid or duplicate note.");
    EXPECT_EQ(parseFailure(withNotes(repeated, 2)), "Invalid or duplicate note.");

    // A text cut off in the middle and an empty text are checked for the exception type alone,
    // because the wording isn't fixed here.
    EXPECT_THROW(NotaraBackup::parse("{\"app\": \"Notara\","), FormatError);
    EXPECT_THROW(NotaraBackup::parse(""), FormatError);
}

// Decoding a document dense with tiny values would take many times its size in memory (a list of
// one-digit numbers about 25 times), so it is refused before any of it is decoded; a backup as
// dense as this program writes (a long note styled one character at a time) still restores.
TEST(NotaraBackupTest, ADocumentDenseWithTinyValuesIsRefusedBeforeDecoding) {
    std::string numbers = R"({"app":"Notara","formatVersion":2,"notes":[],"settings":{},"padding":[)";
    // Each round adds two characters for one value, so the text is about 3 MB for 1.5 million
    // numbers. The list sits in a member the format doesn't use, so the refusal must come from
    // counting values, not from checking notes.
    for (int i = 0; i < 1'500'000; ++i) {
        numbers += "0,";
    }
    numbers += "0]}";
    EXPECT_EQ(parseFailure(numbers), "JSON holds too many values for its size.");

    const test::FakeClock clock;
    Json note = sample()["notes"][0];
    constexpr int kCharacters = 150'000;
    note["body"] = std::string(kCharacters, 'a');
    note["bodyStyles"] = Json::array();
    // Each character gets a style run of its own, [0,1), [1,2) and so on, with the mask
    // alternating between 1 and 2 so that no two neighbours are alike. That makes 450,000 numbers
    // in one note.
    for (int i = 0; i < kCharacters; ++i) {
        note["bodyStyles"].push_back(Json{{"start", i}, {"end", i + 1}, {"mask", 1 + i % 2}});
    }
    // The compact dump has the fewest bytes per value, which makes it the hardest form for the
    // density limit to let through. Going through createBackup gives it a fitting digest.
    const std::string styled = createBackup(Json::array({note}), Json::object(), clock).dump();
    EXPECT_EQ(parseFailure(styled), "");
}

TEST(CreateBackupTest, DocumentRoundTripsCompactAndIndented) {
    const test::FakeClock clock;
    const Json document = createBackup(sample()["notes"], sample()["settings"], clock);

    std::vector<std::string> keys;
    for (const auto& member : document.items()) {
        keys.push_back(member.key());
    }
    // Compares the order as well as the names, so moving a member in createBackup shows up here.
    EXPECT_EQ(keys, (std::vector<std::string>{"app", "formatVersion", "exportedAt", "notes", "settings",
                                              "sha256"}));
    EXPECT_EQ(document["app"], "Notara");
    EXPECT_TRUE(document["formatVersion"].is_number_integer());
    EXPECT_EQ(document["formatVersion"], 2);
    EXPECT_EQ(document["exportedAt"], clock.now().toIsoString());
    // Equal to the sample's digest although the export time comes from the fake clock, because the
    // time isn't part of the digest.
    EXPECT_EQ(document["sha256"], sample()["sha256"]);

    // An indent of -1 makes dump write everything on one line.
    for (int indent : {-1, 2}) {
        const NotaraBackup backup = NotaraBackup::parse(document.dump(indent));
        EXPECT_EQ(backup.notes, sample()["notes"]);
        EXPECT_EQ(backup.settings, std::optional<Json>(sample()["settings"]));
    }

    const NotaraBackup empty = NotaraBackup::parse(createBackup(Json::array(), Json::object(), clock).dump());
    EXPECT_TRUE(empty.notes.empty());
    EXPECT_EQ(empty.settings, std::optional<Json>(Json::object()));
}

// Only a file that reads back as the very document written counts as a saved backup.
TEST(VerifyBackupFileTest, AcceptsOnlyTheDocumentWritten) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const Json document = createBackup(sample()["notes"], sample()["settings"], clock);
    // A complete backup with a digest that fits its own content. It must still be refused, because
    // it isn't the document that was to be saved.
    Json fewer = sample()["notes"];
    fewer.erase(fewer.begin());
    const Json other = createBackup(fewer, sample()["settings"], clock);
    // The edit is made in the text, so the file stays well-formed JSON and keeps the old digest.
    // If the word were missing from the sample, replace would throw at the position find returns.
    std::string tampered = document.dump(2);
    tampered.replace(tampered.find("장보기"), std::string("장보기").size(), "장보가");

    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        bool accepted;
    };
    const Case cases[] = {
        {"the document, indented", document.dump(2), true},
        {"the document, compact", document.dump(), true},
        {"another backup", other.dump(2), false},
        {"a changed note", tampered, false},
        {"a bare list of the same notes", sample()["notes"].dump(), false},
        {"cut short", document.dump(2).substr(0, 200), false},
        {"missing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name) + ".json");
        if (!c.text.empty()) {
            dir.writeFile(QString::fromUtf8(c.name) + ".json", QByteArray::fromStdString(c.text));
        }
        bool accepted = true;
        try {
            verifyBackupFile(path, document);
        } catch (const NotaraError&) {
            // Catching the base class lets the refusals count alike, whether the file is missing,
            // cut short or holds something else.
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST(CreateBackupTest, RefusesWhatCouldNotBeRestored) {
    // The return type is spelled out so that the message is copied into a string. A deduced type
    // would be const char*, pointing into an exception that is gone once the handler ends.
    const auto failure = [](Json notes, Json settings) -> std::string {
        try {
            createBackup(std::move(notes), std::move(settings), test::FakeClock());
        } catch (const FormatError& error) {
            return error.what();
        }
        return "";
    };
    Json repeated = sample()["notes"];
    repeated.push_back(repeated[1]);
    EXPECT_EQ(failure(repeated, sample()["settings"]), "Invalid or duplicate note.");
    EXPECT_EQ(failure(Json::object(), sample()["settings"]), "Expected a note list.");
    EXPECT_EQ(failure(sample()["notes"], Json::array()), "Expected a settings object.");
}

TEST(CanonicalJsonTest, WritesTheCanonicalText) {
    // Canonical text has no spaces and sorted keys, and a float stays recognisable as one: 1e2
    // becomes "100.0" and 1e21 becomes "1e+21", while the integer 1 stays "1". The digest depends
    // on each of these forms, so changing one would make existing backups fail their check.
    const std::vector<std::pair<Json, std::string>> cases = {
        {parseJson(R"({ "b": 1, "a": [true, false, null], "c": {"z": "", "y": -3} })"),
         R"({"a":[true,false,null],"b":1,"c":{"y":-3,"z":""}})"},
        // UTF-16 order: U+1F600 is a surrogate pair and sorts before U+E000, unlike in UTF-8.
        {parseJson("{\"\xEE\x80\x80\":1,\"\xF0\x9F\x98\x80\":2,\"\xC3\xA9\":3,\"z\":4,\"A\":5,\"\":6}"),
         "{\"\":6,\"A\":5,\"z\":4,\"\xC3\xA9\":3,\"\xF0\x9F\x98\x80\":2,\"\xEE\x80\x80\":1}"},
        {Json("\"\\/\b\f\n\r\t\x01\x1f\x7f \xED\x9E\xA3"),
         "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xED\x9E\xA3\""},
        {Json(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Json(15.0), "15.0"},
        {Json(12.5), "12.5"},
        {Json(-0.5), "-0.5"},
        {Json(0.1), "0.1"},
        {Json(0.1 + 0.2), "0.30000000000000004"},
        {Json(-0.0), "-0.0"},
        {Json(0.000001), "0.000001"},
        {Json(1.5e-7), "1.5e-7"},
        {Json(1e20), "100000000000000000000.0"},
        {Json(1e21), "1e+21"},
        {Json(1.7976931348623157e308), "1.7976931348623157e+308"},
        {Json(5e-324), "5e-324"},
        {parseJson("[1, 1.0, 1e2, 4294956768]"), "[1,1.0,100.0,4294956768]"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(canonicalJson(value), expected) << value.dump();
    }
}

TEST(CanonicalJsonTest, DeepNestingDoesNotExhaustTheStack) {
    constexpr std::size_t kDepth = 200000;
    Json value = Json::object();
    for (std::size_t i = 0; i < kDepth; ++i) {
        Json outer = Json::array();
        // Moving the inner value keeps each round cheap. A copy would duplicate the whole nest
        // built so far, 200,000 times over.
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    EXPECT_EQ(canonicalJson(value), std::string(kDepth, '[') + "{}" + std::string(kDepth, ']'));
}

// What reading a path for a restore ends with: "" when it gives bytes, else the kind of refusal.
std::string readFailure(const QString& path) {
    try {
        readBackupFile(path);
    } catch (const BackupTooLarge&) {
        return "too large";
    } catch (const FileSystemError&) {
        return "file system";
    }
    return "";
}

TEST(ReadBackupFileTest, ReadsARegularFileReportingItsSize) {
    const test::TempDir dir;
    const QByteArray text = QByteArray::fromStdString(sampleText());
    dir.writeFile("backup.json", text);
    TaskProgress progress;
    EXPECT_EQ(readBackupFile(dir.file("backup.json"), &progress), text);
    EXPECT_EQ(progress.stage(), kBackupReading);
    // Total and done are counted in bytes, and both must end at the file's size.
    EXPECT_EQ(progress.total(), text.size());
    EXPECT_EQ(progress.done(), text.size());
#ifndef Q_OS_WIN
    // A link is followed to the file it names. (On Windows QFile::link makes a .lnk shortcut, a file
    // of its own that the shell resolves before a path ever reaches the program.)
    ASSERT_TRUE(QFile::link(dir.file("backup.json"), dir.file("link.json")));
    EXPECT_EQ(readBackupFile(dir.file("link.json")), text);
#endif
    // An empty file is no read error. It gives no bytes, and refusing the empty text is left to
    // the parser.
    dir.writeFile("empty.json", "");
    EXPECT_EQ(readBackupFile(dir.file("empty.json")), QByteArray());
}

TEST(ReadBackupFileTest, RefusesWhatIsNotARegularFileOrIsTooLarge) {
    const test::TempDir dir;
    dir.writeFile("folder/inside.json", "[]");
    // A sparse file one byte over the limit: refused by its size, before any of it is read.
    {
        // The inner scope closes the file before the checks below read it.
        QFile huge(dir.file("huge.json"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(kMaxBackupFileBytes + 1));
    }
    EXPECT_EQ(readFailure(dir.file("folder")), "file system");
    EXPECT_EQ(readFailure(dir.file("missing.json")), "file system");
    EXPECT_EQ(readFailure(dir.file("huge.json")), "too large");
#if defined(Q_OS_UNIX)
    // A device never ends.
    EXPECT_EQ(readFailure(QStringLiteral("/dev/zero")), "file system");
#endif
}

#if defined(Q_OS_UNIX)
// Opening a pipe for reading waits for a writer. The read must refuse it at once; should it
// block, a writer is opened so that the test ends and reports the fault instead of hanging.
TEST(ReadBackupFileTest, RefusesAPipeWithoutWaitingForAWriter) {
    const test::TempDir dir;
    const QByteArray fifo = dir.file("pipe.json").toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // The async policy forces a thread of its own. A deferred call would not start until get(),
    // and the wait below could not notice a blocked read.
    auto reading = std::async(std::launch::async, [&] { return readFailure(dir.file("pipe.json")); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // With O_NONBLOCK this open can't hang as well: it succeeds if a reader is waiting and
        // fails at once if none is. Closing the writer then lets the blocked reader see the end of
        // the pipe.
        const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
        ADD_FAILURE() << "reading the pipe blocked";
    }
    EXPECT_EQ(reading.get(), "file system");
}
#endif

TEST(ReadBackupFileTest, ACancelledReadOrParseStops) {
    const test::TempDir dir;
    dir.writeFile("backup.json", QByteArray::fromStdString(sampleText()));
    TaskProgress progress;
    // Cancelled before either call starts, and the same object serves both, so each has to look at
    // it for itself.
    progress.cancel();
    EXPECT_THROW(readBackupFile(dir.file("backup.json"), &progress), OperationCancelled);
    EXPECT_THROW(NotaraBackup::parse(sampleText(), &progress), OperationCancelled);
    // A parse stops within the text too, not only between the steps around it.
    std::string padded = sampleText();
    // Spaces after the opening brace are legal JSON. They stretch the text over several
    // checkpoints without changing the value it holds.
    padded.insert(padded.find('{') + 1, std::string(3 * kParseCheckpointBytes, ' '));
    std::size_t checkpoints = 0;
    EXPECT_THROW(parseJson(padded,
                           [&checkpoints](std::size_t consumed) {
                               ++checkpoints;
                               if (consumed >= 2 * kParseCheckpointBytes) {
                                   throw OperationCancelled();
                               }
                           }),
                 OperationCancelled);
    // The callback returns at the first checkpoint and throws at the second, once two checkpoint
    // lengths are consumed. A third call would mean that parsing went on after the throw.
    EXPECT_EQ(checkpoints, 2u);
    EXPECT_EQ(parseJson(padded, [](std::size_t) {}), sample());
}

} // namespace
} // namespace notara
