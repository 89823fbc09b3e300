// The plain-text export of every note.
#include "workspace/notes_home_page_state.h"

namespace notara {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Appends one note as a block that opens with "---" and closes with an empty line. Lines end in a
// bare LF here; notesAsText() converts the breaks for the whole text at once.
void appendNoteText(QString& text, const Note& note, const QString& noContent) {
    const auto line = [&text](const QString& content) {
        text += content;
        text += u'\n';
    };
    line(QStringLiteral("---"));
    line(note.title);
    line(QStringLiteral("Folder: ") + note.folder);
    line(QStringLiteral("Tags: ") + note.tags.join(QStringLiteral(", ")));
    line(QStringLiteral("Pinned: ") + yesNo(note.isPinned));
    line(QStringLiteral("Favorite: ") + yesNo(note.isFavorite));
    line(QStringLiteral("Created: ") + note.createdAt.toIsoQString());
    line(QStringLiteral("Updated: ") + note.updatedAt.toIsoQString());
    if (note.deletedAt) {
        line(QStringLiteral("Deleted: ") + note.deletedAt->toIsoQString());
    }
    line(QString());
    // Only a truly empty body gets the placeholder; one made of spaces is written as it stands.
    line(note.body.isEmpty() ? noContent : note.body);
    if (!note.checklistItems.empty()) {
        line(QString());
        line(QStringLiteral("List:"));
        for (const ChecklistItem& item : note.checklistItems) {
            line((item.isChecked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item.text);
        }
    }
    line(QString());
}

} // namespace

QString NotesHomePageState::notesAsText() const {
    const QString noContent = strings().noContent();
    QString text;
    text += QStringLiteral("Notara Export\n");
    text += QStringLiteral("Exported: ") + clock().now().toIsoQString() + u'\n';
    text += QStringLiteral("Notes: ") + QString::number(notes_.size()) + u'\n';
    text += u'\n';

    // Trashed notes are included, so the blocks match the count in the header. The pointers refer
    // into notes_, which must not change until the loop below ends.
    std::vector<const Note*> all;
    all.reserve(notes_.size());
    for (const Note& note : notes_) {
        all.push_back(&note);
    }
    for (const Note* note : sortNotes(std::move(all))) {
        appendNoteText(text, *note, noContent);
    }

    // Line breaks typed or pasted into notes come as LF or CR LF; both end up as one CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Relies on CR LF having been reduced to LF first: "a\r\nb" would otherwise become "a\r\r\nb".
    // A lone CR is left alone.
    text.replace(u'\n', QStringLiteral("\r\n"));
    // The byte order mark becomes EF BB BF in UTF-8, which lets editors recognise the encoding.
    text.prepend(QChar(0xFEFF));
    return text;
}

void NotesHomePageState::exportTxt() {
    const AppStrings texts = strings();
    const std::optional<QString> path =
        askFilePath(texts.save(), defaultExportPath(QStringLiteral("txt")), texts.exportTxtPath(),
                    texts.exportTxt(), texts.txtExportHelp());
    // No path or a blank one ends the export without a message. Trimming serves this test only;
    // the path is used as given.
    if (!path || path->trimmed().isEmpty()) {
        return;
    }
    try {
        writeFileCreatingParents(*path, notesAsText().toStdString());
    } catch (...) {
        showMessage(texts.txtExportFailed());
        return;
    }
    showMessage(texts.txtExported());
}

} // namespace notara
