/*
 * Makes one note of one text file, with the title and folder taken from its path and the body from
 * its decoded bytes; a file that cannot be decoded is counted as a loss and gives no note.
 */
#include "import/readers.h"

#include "import/text_decoding.h"

namespace notara::import_detail {

void readTextFile(const TextFile& file, ImportContext& context) {
    const auto decoded = decodeText(file.bytes);
    if (!decoded) {
        context.addLoss(ImportLoss::unreadableNotes, file.relativePath);
        return;
    }
    NoteDraft draft;
    draft.sourceName = file.relativePath;
    // Without a slash this is -1, so the file name is the whole path.
    const qsizetype slash = file.relativePath.lastIndexOf(u'/');
    const QString fileName = file.relativePath.mid(slash + 1);
    // "a.b.txt" gives the title "a.b"; a dot in first place starts no extension, so ".notes" stays
    // whole.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A file's name is its title, as every editor of text folders shows it.
    draft.title = dot > 0 ? fileName.left(dot) : fileName;
    draft.folder = slash < 0 ? QString() : file.relativePath.left(slash);
    draft.createdAt = file.createdAt;
    draft.updatedAt = file.updatedAt;
    const bool markdown = fileName.endsWith(u".md", Qt::CaseInsensitive);
    context.readMarkdown(decoded->text, MarkdownOptions{markdown}, draft);
    context.addNote(std::move(draft));
}

} // namespace notara::import_detail
