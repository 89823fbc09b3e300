// Importing notes from other applications: read on a worker, previewed, then added.
#include "workspace/notes_home_page_state.h"

#include "import/import_source.h"
#include "model/compact_json.h"
#include "model/errors.h"
#include "storage/backup_files.h"
#include "workspace/background_task.h"
#include "workspace/import_ledger.h"

#include <unordered_set>

namespace notara {

namespace {

// What a read source comes to here: the notes to add, with ids no note here has, the notes left
// out because an earlier import brought them and they are still here, and the ledger with the
// new notes recorded.
struct PlannedImport {
    ImportResult result;
    std::size_t skipped = 0;
    ImportLedger ledger;
};

// Runs on the task's thread: touches nothing but the source, the clock and what it was given.
PlannedImport planImport(const QString& path, const QString& languageCode, const Clock& clock,
                         std::unordered_set<QString> takenIds, ImportLedger ledger, TaskProgress& progress) {
    ImportOptions options;
    options.languageCode = languageCode;
    options.clock = &clock;
    std::int64_t knownTotal = -1;
    options.progress = [&progress, &knownTotal](std::int64_t done, std::int64_t total) {
        if (total != knownTotal) {
            knownTotal = total;
            progress.beginStage(0, total);
        }
        progress.setDone(done);
        return !progress.isCancelled();
    };
    PlannedImport plan;
    ImportResult read = readSource(detectSource(path), options);
    plan.result.kind = read.kind;
    plan.result.report = std::move(read.report);
    for (ImportedNote& imported : read.notes) {
        const std::optional<QString> earlier = ledger.noteFor(read.kind, imported);
        if (earlier && takenIds.count(*earlier) != 0) {
            ++plan.skipped;
            continue;
        }
        // The reader takes ids from the import time, as a new note does; one that a note here
        // already has moves on to the next free microsecond, as createNote's does.
        bool numeric = false;
        qint64 stamp = imported.note.id.toLongLong(&numeric);
        while (takenIds.count(imported.note.id) != 0) {
            imported.note.id = numeric ? QString::number(++stamp) : imported.note.id + u'-';
        }
        takenIds.insert(imported.note.id);
        ledger.record(read.kind, imported, imported.note.id);
        plan.result.notes.push_back(std::move(imported));
    }
    plan.ledger = std::move(ledger);
    return plan;
}

std::vector<ConfirmDetail> previewCounts(const AppStrings& texts, const PlannedImport& plan) {
    const ImportCounts counts = countImported(plan.result);
    const auto number = [](std::size_t n) { return QString::number(n); };
    std::vector<ConfirmDetail> details = {
        {texts.importCountNotes(), number(counts.notes), std::nullopt},
        {texts.importCountChecklists(), number(counts.checklists), std::nullopt},
        {texts.importCountTags(), number(counts.tags), std::nullopt},
        {texts.importCountFolders(), number(counts.folders), std::nullopt},
    };
    if (plan.skipped > 0) {
        details.push_back({texts.importCountSkipped(), number(plan.skipped), std::nullopt});
    }
    return details;
}

// The report's lines, each followed by the first source notes it concerns, so the user knows where
// to look before choosing.
QStringList lossLines(const AppStrings& texts, const ImportReport& report) {
    constexpr qsizetype kNamedNotes = 3;
    QStringList lines = report.lines(texts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList& affected = report.losses[std::size_t(i)].affectedNotes;
        if (!affected.isEmpty()) {
            QString names = affected.mid(0, kNamedNotes).join(QStringLiteral(", "));
            if (affected.size() > kNamedNotes) {
                names += QStringLiteral(", \u2026");
            }
            lines[i] += QStringLiteral(" (") + names + u')';
        }
    }
    return lines;
}

} // namespace

std::optional<ImportSourceKind> NotesHomePageState::importSourceOf(const QString& noteId) const {
    return ImportLedger::read(storageDirectoryPath_).sourceOf(noteId);
}

void NotesHomePageState::importNotes() {
    const AppStrings texts = strings();
    const std::optional<QString> path = askFilePath(texts.importConfirm(), QString(), texts.importPathLabel(),
                                                    texts.importTitle(), texts.importPathHelp());
    if (!path || path->trimmed().isEmpty() || !isShown()) {
        return;
    }

    // Ten thousand Keep files take seconds to read and check: that happens on a worker, which gets
    // a copy of the ids in use and reads what earlier imports brought itself.
    PlannedImport plan;
    {
        std::unordered_set<QString> takenIds;
        takenIds.reserve(notes_.size());
        for (const Note& note : notes_) {
            takenIds.insert(note.id);
        }
        const QString source = location_.expandUserPath(path->trimmed());
        const Clock& clock = this->clock();
        BackgroundTask task([&plan, source, language = resolvedLanguageCode(), &clock,
                             takenIds = std::move(takenIds),
                             folder = storageDirectoryPath_](TaskProgress& progress) mutable {
            plan = planImport(source, language, clock, std::move(takenIds), ImportLedger::read(folder),
                              progress);
        });
        if (!dialogs_.waitForTask({texts.importTitle(), {texts.readingImport()}, texts.cancel()}, task)) {
            return;
        }
        try {
            task.result();
        } catch (const ImportError& error) {
            showMessage(texts.importFailed(error.failure()));
            return;
        } catch (const ImportCancelled&) {
            return;
        } catch (const OperationCancelled&) {
            return;
        } catch (...) {
            showMessage(texts.importFailed(ImportFailure::damaged));
            return;
        }
    }
    if (!isShown()) {
        return;
    }
    const ImportSourceKind kind = plan.result.kind;
    if (plan.result.notes.empty() && plan.skipped > 0) {
        showMessage(texts.importNothingNew(kind));
        return;
    }

    ImportPreviewRequest preview;
    preview.title = texts.importTitle();
    preview.body = texts.importPreviewBody(kind);
    preview.counts = previewCounts(texts, plan);
    preview.lossesHeading = texts.importLossesHeading();
    preview.losses = lossLines(texts, plan.result.report);
    preview.noLosses = texts.importNoLosses();
    preview.cancelLabel = texts.cancel();
    preview.importLabel = texts.importConfirm();
    if (!dialogs_.previewImport(preview) || plan.result.notes.empty()) {
        return;
    }

    std::vector<Note> combined(notes_.begin(), notes_.end());
    const std::size_t firstImported = combined.size();
    for (ImportedNote& imported : plan.result.notes) {
        combined.push_back(std::move(imported.note));
    }
    try {
        if (!isStoreOpen()) {
            throw StateError("Storage is not open.");
        }
        // The notes as they were go to disk first, so that an import can always be taken back
        // by hand; then the ledger, whose entries count only for notes that are here. Each
        // imported note's first version says where it came from, written with the rows.
        const QString recoveryPath =
            recoveryCopyPath(storageDirectoryPath_, QStringLiteral("before-import-"), clock().now());
        const Clock& clock = this->clock();
        const NoteSaver::Payloads prepare = [&combined, firstImported, currentSettings = settings_.toJson(),
                                             &plan, folder = storageDirectoryPath_, recoveryPath, &clock](
                                                TaskProgress& progress, std::vector<NoteVersion>& versions) {
            writeRecoveryCopy(
                recoveryPath,
                std::vector<Note>(combined.begin(), combined.begin() + std::ptrdiff_t(firstImported)),
                currentSettings, clock, progress);
            plan.ledger.write(folder, clock);
            std::vector<Json> payloads = NoteSaver::payloadsOf(combined, progress);
            const std::int64_t now = clock.now().microsecondsSinceEpoch();
            for (std::size_t i = firstImported; i < combined.size(); ++i) {
                versions.push_back(NoteVersion{newVersionId(),
                                               combined[i].id.toStdString(),
                                               {},
                                               now,
                                               version_reason::kImport,
                                               fastCompactJson(payloads[i])});
            }
            return payloads;
        };
        saver_.rewriteRows(prepare, settings_.toJson(), [&](BackgroundTask& task) {
            dialogs_.waitForTask({texts.importTitle(), {texts.importingNotes()}, texts.cancel()}, task);
        });
    } catch (const OperationCancelled&) {
        // Stopped before the notes were written: nothing changed.
        return;
    } catch (...) {
        showMessage(texts.importWriteFailed());
        return;
    }
    const std::size_t imported = combined.size() - firstImported;
    adoptNotes(std::move(combined));
    setLastSaveSucceeded(true);
    if (!selectedNoteId_) {
        setSelectedNoteId(firstActiveNoteId());
        syncControllersWithSelectedNote();
    }
    showMessage(texts.importComplete(kind, imported, plan.skipped));
}

} // namespace notara
