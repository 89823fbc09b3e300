/*
 * Runs a reader callback against its own context, finishes that into a result and aborts on the
 * first property that fails. Notes are checked before the loss report. Only ImportError is caught
 * here, so another exception type thrown by a reader leaves this function.
 */
#include "import_fuzz_support.h"

#include <QSet>

namespace notara::fuzz {

using namespace import_detail;

std::optional<ImportResult> checkImport(const std::function<void(ImportContext&)>& read) {
    ImportOptions options;
    options.clock = &fixedClock();
    ImportContext context(options);
    try {
        read(context);
    } catch (const ImportError&) {
        return std::nullopt;
    }
    // The kind is keep whichever reader ran, the Evernote ones included, so no check below may
    // depend on it.
    ImportResult result = context.finish(ImportSourceKind::keep);
    QSet<QString> ids;
    for (const ImportedNote& imported : result.notes) {
        const Note& note = imported.note;
        FUZZ_CHECK(!note.title.isEmpty());
        FUZZ_CHECK(note.title.size() <= kMaxTitleLength || note.hasAutomaticTitle);
        FUZZ_CHECK(note.body.size() <= kMaxBodyLength);
        FUZZ_CHECK(note.bodyStyles.empty() || note.bodyStyles.size() == std::size_t(note.body.size()));
        for (const StyleMask mask : note.bodyStyles) {
            // 15 is binary 1111: a mask may combine the four lowest bits, and 16 fails.
            FUZZ_CHECK(mask <= 15);
        }
        FUZZ_CHECK(note.tags.size() <= kMaxTags);
        for (const QString& tag : note.tags) {
            FUZZ_CHECK(!tag.isEmpty() && tag.size() <= kMaxTagLength && !tag.contains(u','));
        }
        FUZZ_CHECK(qsizetype(note.checklistItems.size()) <= kMaxChecklistItems);
        FUZZ_CHECK(imported.contentKey.size() == 64);
        FUZZ_CHECK(!ids.contains(note.id));
        ids.insert(note.id);
        for (const ChecklistItem& item : note.checklistItems) {
            FUZZ_CHECK(item.text.size() <= kMaxChecklistItemLength);
            // Items share one set with notes, so an item may not reuse a note's identifier or that
            // of another note's item.
            FUZZ_CHECK(!ids.contains(item.id));
            ids.insert(item.id);
        }
        // What a note holds can be stored: its payload reads back as the same note.
        FUZZ_CHECK(Note::fromJson(note.toJson(), fixedClock()) == note);
    }
    for (const ImportLossEntry& entry : result.report.losses) {
        FUZZ_CHECK(entry.count > 0 && !entry.affectedNotes.isEmpty());
        // Three affected notes with a count of 2 pass only for the five kinds listed.
        FUZZ_CHECK(std::size_t(entry.affectedNotes.size()) <= entry.count || entry.loss == ImportLoss::longTextCut ||
                   entry.loss == ImportLoss::tables || entry.loss == ImportLoss::bold ||
                   entry.loss == ImportLoss::strikethrough || entry.loss == ImportLoss::unreadableNotes);
    }
    return result;
}

} // namespace notara::fuzz
