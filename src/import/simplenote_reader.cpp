/*
 * Reads a whole notes.json into memory, checks that its two top-level lists have the right shape,
 * then reads their elements one at a time. A document of the wrong shape ends the reading with
 * ImportError, while a FormatError inside one element costs only that note, which is counted as a
 * loss. A note is gathered in a NoteDraft, and addNote comes last, so one that fails on a field
 * leaves no half-read note behind.
 */
#include "import/readers.h"

#include "model/errors.h"
#include "model/json.h"

#include <QRegularExpression>

namespace notara::import_detail {

namespace {

constexpr std::string_view kBadValue = "Unreadable Simplenote note value: ";

std::optional<DateTime> isoTime(const Json& note, const char* key) {
    const auto text = textMember(note, key, kBadValue);
    if (!text) {
        return std::nullopt;
    }
    // A text that does not parse as a date costs the date, not the note.
    const auto time = DateTime::parse(*text);
    return time ? std::optional<DateTime>(time->toLocal()) : std::nullopt;
}

// Older exports mark pinned and markdown notes in "systemTags" instead of flags of their own.
bool systemTag(const Json& note, const char* tag) {
    // A "systemTags" of another type counts as no tags, unlike "tags" below, where a wrong type
    // fails the note.
    const Json& tags = memberOrNull(note, "systemTags");
    if (!tags.is_array()) {
        return false;
    }
    for (const Json& element : tags) {
        if (element.is_string() && element.get_ref<const std::string&>() == tag) {
            return true;
        }
    }
    return false;
}

void readNote(const Json& note, bool trashed, ImportContext& context) {
    if (!note.is_object()) {
        throw FormatError("A Simplenote note is not an object.");
    }
    NoteDraft draft;
    draft.sourceId = textMember(note, "id", kBadValue).value_or(QString());
    const QString content = textMember(note, "content", kBadValue).value_or(QString());
    const bool markdown = boolMember(note, "markdown", kBadValue).value_or(false) || systemTag(note, "markdown");
    auto [title, rest] = splitTitleLine(content);
    if (markdown) {
        static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+"));
        title.remove(heading);
    }
    draft.title = title;
    draft.sourceName = title.isEmpty() ? draft.sourceId : title;
    const Json& tags = memberOrNull(note, "tags");
    // Missing or null tags mean none, and another type fails the note; inside the list an element
    // that is no string is merely skipped.
    if (!tags.is_null() && !tags.is_array()) {
        throwWrongType("tags", kBadValue);
    }
    if (tags.is_array()) {
        for (const Json& tag : tags) {
            if (tag.is_string()) {
                draft.tags.append(toQString(tag.get_ref<const std::string&>()));
            }
        }
    }
    draft.isPinned = boolMember(note, "pinned", kBadValue).value_or(false) || systemTag(note, "pinned");
    draft.isTrashed = trashed || boolMember(note, "deleted", kBadValue).value_or(false);
    draft.createdAt = isoTime(note, "creationDate");
    draft.updatedAt = isoTime(note, "lastModified");
    context.readMarkdown(rest, MarkdownOptions{markdown}, draft);
    context.addNote(std::move(draft));
}

} // namespace

void readSimplenote(std::string_view json, ImportContext& context) {
    Json document;
    try {
        document = parseJson(json);
    } catch (const FormatError& error) {
        throw ImportError(ImportFailure::malformed, error.what());
    }
    const Json& active = memberOrNull(document, "activeNotes");
    const Json& trashed = memberOrNull(document, "trashedNotes");
    // One list is enough, and the other may be missing or null but nothing else: {"activeNotes":
    // []} passes, while {} and {"activeNotes": [], "trashedNotes": 3} do not.
    if (!document.is_object() || !(active.is_array() || trashed.is_array()) ||
        !(active.is_array() || active.is_null()) || !(trashed.is_array() || trashed.is_null())) {
        throw ImportError(ImportFailure::malformed, "Not a Simplenote export.");
    }
    const std::int64_t total = std::int64_t(active.size() + trashed.size());
    std::int64_t done = 0;
    for (const auto& [list, inTrash] : {std::pair{&active, false}, std::pair{&trashed, true}}) {
        if (!list->is_array()) {
            continue;
        }
        for (const Json& note : *list) {
            // Kept outside the try, so a cancellation is not taken for an unreadable note. The
            // count goes up before the note is read, so a first note that fails without a text id
            // is reported as "1".
            context.progress(done++, total);
            try {
                readNote(note, inTrash, context);
            } catch (const FormatError&) {
                context.addLoss(ImportLoss::unreadableNotes,
                                note.is_object() && note.contains("id") && note["id"].is_string()
                                    ? toQString(note["id"].get_ref<const std::string&>())
                                    : QString::number(done));
            }
        }
    }
}

} // namespace notara::import_detail
