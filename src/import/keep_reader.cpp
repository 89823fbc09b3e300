/*
 * Turns the JSON of one Google Keep note into a NoteDraft and hands it to the shared
 * ImportContext. readKeepNote parses and recognises the document, and readNote then collects the
 * fields, the small helpers supplying defaults for absent ones. A FormatError from either step
 * becomes one unreadable-note loss, so a damaged note does not stop the import. For that to count
 * correctly, readNote reports a note's own losses only after its fields have been read.
 */
#include "import/readers.h"

#include "model/errors.h"
#include "model/json.h"

#include <array>

namespace notara::import_detail {

namespace {

constexpr std::string_view kBadValue = "Unreadable Keep note value: ";

// Keep's note colours as its light and dark themes paint them.
constexpr std::array<NamedColour, 12> kKeepColours = {{
    {"RED", {0xF28B82, 0x5C2B29}},
    {"ORANGE", {0xFBBC04, 0x614A19}},
    {"YELLOW", {0xFFF475, 0x635D19}},
    {"GREEN", {0xCCFF90, 0x345920}},
    {"TEAL", {0xA7FFEB, 0x16504B}},
    {"BLUE", {0xCBF0F8, 0x2D555E}},
    {"CERULEAN", {0xAECBFA, 0x1E3A5F}},
    {"DARK_BLUE", {0xAECBFA, 0x1E3A5F}},
    {"PURPLE", {0xD7AEFB, 0x42275E}},
    {"PINK", {0xFDCFE8, 0x5B2245}},
    {"BROWN", {0xE6C9A8, 0x442F19}},
    {"GRAY", {0xE8EAED, 0x3C3F43}},
}};

QString text(const Json& object, const char* key) {
    return textMember(object, key, kBadValue).value_or(QString());
}

bool flag(const Json& object, const char* key) {
    return boolMember(object, key, kBadValue).value_or(false);
}

const Json& array(const Json& object, const char* key) {
    // Static because the function returns a reference: an empty array made on the spot would be
    // gone before the caller's loop reads it. Absent and null members both come back as this one.
    static const Json kEmpty = Json::array();
    const Json& value = memberOrNull(object, key);
    if (value.is_null()) {
        return kEmpty;
    }
    if (!value.is_array()) {
        throwWrongType(key, kBadValue);
    }
    return value;
}

// Keep writes microseconds since 1970 as a number; some exports quote it.
std::optional<DateTime> usecTime(const Json& object, const char* key) {
    const Json& value = memberOrNull(object, key);
    std::optional<std::int64_t> usec = integerValue(value);
    if (!usec && value.is_string()) {
        bool ok = false;
        const qlonglong parsed = toQString(value.get_ref<const std::string&>()).toLongLong(&ok);
        usec = ok ? std::optional<std::int64_t>(parsed) : std::nullopt;
    }
    if (!usec || *usec <= 0) {
        return std::nullopt;
    }
    return DateTime::fromMicrosecondsSinceEpoch(*usec, false);
}

void readNote(const Json& note, const QString& fileName, ImportContext& context) {
    NoteDraft draft;
    draft.title = text(note, "title");
    // The file name stands in only for the report. The draft's own title stays blank, which makes
    // addNote give the note an automatic one.
    draft.sourceName = draft.title.trimmed().isEmpty() ? fileName : draft.title.trimmed();
    const QString plain = text(note, "textContent");
    const QString html = text(note, "textContentHtml");
    for (const Json& item : array(note, "listContent")) {
        if (!item.is_object()) {
            throwWrongType("listContent", kBadValue);
        }
        draft.checklist.push_back({text(item, "text"), flag(item, "isChecked")});
    }
    // A web link Keep found in the note is kept as its address, where the text lacks it.
    QStringList links;
    for (const Json& annotation : array(note, "annotations")) {
        // Skips an address that the plain text already contains or that an earlier annotation
        // gave, so no link is added twice. An annotation that is not an object gives an empty
        // address and is ignored.
        const QString url = annotation.is_object() ? text(annotation, "url") : QString();
        if (!url.isEmpty() && !plain.contains(url) && !links.contains(url)) {
            links.append(url);
        }
    }
    for (const Json& label : array(note, "labels")) {
        if (label.is_object()) {
            draft.tags.append(text(label, "name"));
        }
    }
    std::size_t images = 0;
    std::size_t attachments = 0;
    for (const Json& attachment : array(note, "attachments")) {
        const QString type = attachment.is_object() ? text(attachment, "mimetype") : QString();
        // The conditional picks which counter to raise. An attachment without a type, or one that
        // is not an object, counts as a general attachment and so still shows up in the report.
        ++(type.startsWith(u"image/") ? images : attachments);
    }
    // A name that is not in the table gives no colour, and addNote then leaves the note's default
    // colours in place.
    draft.colour = namedColour(kKeepColours, text(note, "color"));
    draft.isPinned = flag(note, "isPinned");
    draft.isTrashed = flag(note, "isTrashed");
    if (flag(note, "isArchived")) {
        draft.folder = context.archiveFolder();
    }
    draft.createdAt = usecTime(note, "createdTimestampUsec");
    draft.updatedAt = usecTime(note, "userEditedTimestampUsec");

    // Losses are counted only from here on, where nothing more of the note can fail.
    if (html.isEmpty() || !readHtmlBody(html, plain, context, draft)) {
        draft.body = StyledBody(plain);
    }
    if (!links.isEmpty()) {
        // The line break in front is added only after existing text: "Hi" with two links becomes
        // three lines, an empty body just two. Text and styles are extended from the same
        // StyledBody so that the styles stay aligned with the characters.
        const StyledBody addresses((draft.body.text.isEmpty() ? QString() : QStringLiteral("\n")) + links.join(u'\n'));
        draft.body.text += addresses.text;
        draft.body.styles.insert(draft.body.styles.end(), addresses.styles.begin(), addresses.styles.end());
    }
    if (images > 0) {
        context.addLoss(ImportLoss::images, draft.sourceName, images);
    }
    if (attachments > 0) {
        context.addLoss(ImportLoss::attachments, draft.sourceName, attachments);
    }
    context.addNote(std::move(draft));
}

} // namespace

// Returns false only for JSON that parses but has neither textContent nor listContent, meaning it
// is not a Keep note at all. Unparsable or damaged notes return true because they have been dealt
// with, as a loss under `fileName`. Callers reading a single file depend on this difference.
bool readKeepNote(std::string_view json, const QString& fileName, ImportContext& context) {
    Json note;
    try {
        note = parseJson(json);
    } catch (const FormatError&) {
        context.addLoss(ImportLoss::unreadableNotes, fileName);
        return true;
    }
    if (!note.is_object() || !(note.contains("textContent") || note.contains("listContent"))) {
        return false;
    }
    try {
        readNote(note, fileName, context);
    } catch (const FormatError&) {
        context.addLoss(ImportLoss::unreadableNotes, fileName);
    }
    return true;
}

} // namespace notara::import_detail
