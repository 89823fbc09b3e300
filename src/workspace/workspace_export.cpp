// The plain-text export of every note.
#include "workspace/notes_home_page_state.h"

#include "storage/atomic_file.h"
#include "workspace/background_task.h"

namespace notara {

namespace {

QString yesNo(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The export's text, written in one pass: every line break typed or pasted into a note comes as LF
// or CR LF, and both end up as one CR LF, also where a field's last CR meets the line's own break;
// a CR on its own stays. Text is only ever appended, so the cost is linear in the export's size.
class CrLfText {
public:
    explicit CrLfText(qsizetype expected) {
        text_.reserve(expected);
        text_ += QChar(0xFEFF);
    }
    void line(QStringView content) {
        append(content);
        append(u"\n");
    }
    QString take() {
        if (pendingCr_) {
            text_ += u'\r';
            pendingCr_ = false;
        }
        return std::move(text_);
    }

private:
    void append(QStringView content) {
        qsizetype plainFrom = 0;
        for (qsizetype i = 0; i < content.size(); ++i) {
            const QChar c = content[i];
            if (c != u'\r' && c != u'\n') {
                if (pendingCr_) {
                    text_ += u'\r';
                    pendingCr_ = false;
                }
                continue;
            }
            text_ += content.mid(plainFrom, i - plainFrom);
            plainFrom = i + 1;
            if (c == u'\n') {
                text_ += QStringLiteral("\r\n");
                pendingCr_ = false;
            } else {
                if (pendingCr_) {
                    text_ += u'\r';
                }
                pendingCr_ = true;
            }
        }
        text_ += content.mid(plainFrom);
    }

    QString text_;
    // A CR whose fate the next character decides: with an LF after it, the two are one line break.
    bool pendingCr_ = false;
};

void appendNoteText(CrLfText& text, const Note& note, const QString& noContent) {
    text.line(u"---");
    text.line(note.title);
    text.line(QString(QStringLiteral("Folder: ") + note.folder));
    text.line(QString(QStringLiteral("Tags: ") + note.tags.join(QStringLiteral(", "))));
    text.line(QString(QStringLiteral("Pinned: ") + yesNo(note.isPinned)));
    text.line(QString(QStringLiteral("Favorite: ") + yesNo(note.isFavorite)));
    text.line(QString(QStringLiteral("Created: ") + note.createdAt.toIsoQString()));
    text.line(QString(QStringLiteral("Updated: ") + note.updatedAt.toIsoQString()));
    if (note.deletedAt) {
        text.line(QString(QStringLiteral("Deleted: ") + note.deletedAt->toIsoQString()));
    }
    text.line(u"");
    text.line(note.body.isEmpty() ? noContent : note.body);
    if (!note.checklistItems.empty()) {
        text.line(u"");
        text.line(u"List:");
        for (const ChecklistItem& item : note.checklistItems) {
            text.line(
                QString((item.isChecked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + item.text));
        }
    }
    text.line(u"");
}

// The whole export of `notes`, already in display order. Touches nothing but its arguments, so it
// may run on a worker.
QString exportText(const std::vector<Note>& notes, const DateTime& exportedAt, const QString& noContent,
                   const TaskProgress* progress) {
    qsizetype expected = 64;
    for (const Note& note : notes) {
        // The fields, their labels and a few line breaks that may grow into CR LF.
        expected += note.title.size() + note.body.size() + note.folder.size() + 200;
    }
    CrLfText text(expected);
    text.line(u"Notara Export");
    text.line(QString(QStringLiteral("Exported: ") + exportedAt.toIsoQString()));
    text.line(QString(QStringLiteral("Notes: ") + QString::number(notes.size())));
    text.line(u"");
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (progress != nullptr && i % 1024 == 0) {
            progress->checkCancelled();
        }
        appendNoteText(text, notes[i], noContent);
    }
    return text.take();
}

} // namespace

std::vector<Note> NotesHomePageState::notesForTextExport() const {
    std::vector<const Note*> all;
    all.reserve(notes_.size());
    for (const Note& note : notes_) {
        all.push_back(&note);
    }
    // Copies of the fields the text shows: their texts are shared with the notes, not copied, and
    // a worker may read them while the window goes on changing its own.
    std::vector<Note> copies;
    copies.reserve(all.size());
    for (const Note* note : sortNotes(std::move(all))) {
        Note copy;
        copy.title = note->title;
        copy.body = note->body;
        copy.folder = note->folder;
        copy.tags = note->tags;
        copy.checklistItems = note->checklistItems;
        copy.createdAt = note->createdAt;
        copy.updatedAt = note->updatedAt;
        copy.deletedAt = note->deletedAt;
        copy.isPinned = note->isPinned;
        copy.isFavorite = note->isFavorite;
        copies.push_back(std::move(copy));
    }
    return copies;
}

QString NotesHomePageState::notesAsText() const {
    return exportText(notesForTextExport(), clock().now(), strings().noContent(), nullptr);
}

void NotesHomePageState::exportTxt() {
    const AppStrings texts = strings();
    const std::optional<QString> path =
        askFilePath(texts.save(), defaultExportPath(QStringLiteral("txt")), texts.exportTxtPath(),
                    texts.exportTxt(), texts.txtExportHelp());
    if (!path || path->trimmed().isEmpty()) {
        return;
    }
    try {
        const QString target = exportTarget(*path);
        // Writing a hundred thousand notes out takes a while: it happens on a worker, from copies,
        // while the window shows how far it has come.
        const Clock& clock = this->clock();
        BackgroundTask task([notes = notesForTextExport(), exportedAt = clock.now(),
                             noContent = texts.noContent(), target, &clock](TaskProgress& progress) {
            const std::string utf8 = exportText(notes, exportedAt, noContent, &progress).toStdString();
            progress.checkCancelled();
            writeAtomicText(target, std::string_view(utf8), clock);
        });
        if (!dialogs_.waitForTask({texts.exportTxt(), {texts.writingTextExport()}, texts.cancel()}, task)) {
            return;
        }
        task.result();
    } catch (...) {
        showMessage(texts.txtExportFailed());
        return;
    }
    showMessage(texts.txtExported());
}

} // namespace notara
