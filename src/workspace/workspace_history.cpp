// Earlier versions of the notes: keeping them, listing, restoring and searching them.
#include "workspace/notes_home_page_state.h"

#include "sync/sync_engine.h"

#include "model/errors.h"
#include "workspace/note_caches.h"

#include <QStorageInfo>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace notara {

namespace {

// The history of a folder stays within this, or a tenth of the free space when that is less.
constexpr std::int64_t kHistoryCapBytes = 200LL << 20;

// Clamps the cap between 1 MiB and kHistoryCapBytes. With 1000 MiB free the result is 100 MiB,
// with 3000 MiB free it is 200 MiB, and with 5 MiB free the tenth would be half a MiB, so the
// floor of 1 MiB applies. A volume that can't be queried counts as having room for the full 200
// MiB.
std::int64_t historyCap(const QString& folder) {
    const QStorageInfo volume(folder);
    const std::int64_t tenth = volume.isValid() ? volume.bytesAvailable() / 10 : kHistoryCapBytes;
    return std::max<std::int64_t>(std::min(kHistoryCapBytes, tenth), 1 << 20);
}

// Keeps the payload's size but not its text, so a version still waiting to be written can stand in
// the same list as the stored ones.
VersionEntry entryOf(const NoteVersion& version) {
    return VersionEntry{version.id,     version.noteId, version.parents,
                        version.madeAt, version.reason, std::int64_t(version.payload.size())};
}

} // namespace

// Asks the store alone; versions still pending in the saver are not considered. A closed store, a
// store without a history and a failed read all come back as nullopt, so the caller can't tell
// them apart.
std::optional<std::pair<VersionEntry, std::string>>
NotesHomePageState::newestStoredVersion(const QString& noteId) {
    if (!saver_.isOpen()) {
        return std::nullopt;
    }
    try {
        return saver_.withStore([&](NoteStore& store) -> std::optional<std::pair<VersionEntry, std::string>> {
            const std::optional<NoteHistory> history = store.history();
            return history ? history->newestOf(noteId.toStdString()) : std::nullopt;
        });
    } catch (const std::exception&) {
        // Unreadable history: the version is made without a parent.
        return std::nullopt;
    }
}

// Accepts nullopt and then does nothing, so a caller can pass on the result of a check that may
// find no version worth keeping.
void NotesHomePageState::keepVersion(std::optional<NoteVersion> version) {
    if (version) {
        // Every version kept here travels with the next round, so the other PCs' histories hold it.
        if (!syncFolder_.isEmpty()) {
            // This copy has to be taken before the version is moved into the vector below, which
            // leaves it emptied.
            syncKeptVersions_.push_back(*version);
        }
        std::vector<NoteVersion> versions;
        versions.push_back(std::move(*version));
        saver_.keepVersions(std::move(versions));
    }
}

// Joins the versions still pending in the saver with those in the store, pending ones first. With
// A and then B pending and S stored, the list is B, A, S.
std::vector<VersionEntry> NotesHomePageState::versionsOf(const QString& noteId) {
    const std::string id = noteId.toStdString();
    std::vector<VersionEntry> entries;
    for (const NoteVersion& pending : saver_.pendingVersions()) {
        if (pending.noteId == id) {
            entries.push_back(entryOf(pending));
        }
    }
    // The pending versions were collected in the saver's order; reversing puts the last one queued
    // at the top.
    std::reverse(entries.begin(), entries.end());
    if (!saver_.isOpen()) {
        return entries;
    }
    // The pending entries are already in the list and stored ones are added only once they have
    // been read, so a failure here loses nothing gathered so far.
    try {
        saver_.withStore([&](NoteStore& store) {
            if (const std::optional<NoteHistory> history = store.history()) {
                std::vector<VersionEntry> stored = history->versionsOf(id);
                entries.insert(entries.end(), std::make_move_iterator(stored.begin()),
                               std::make_move_iterator(stored.end()));
            }
        });
    } catch (const std::exception&) {
        // What could be read is shown.
    }
    return entries;
}

// Looks among the pending versions first and goes to the store only when the id isn't there, so a
// version can be opened before it has been written. An unknown id, a failed read and a payload
// that doesn't parse all give nullopt.
std::optional<Note> NotesHomePageState::noteAtVersion(const QString& versionId) {
    const std::string id = versionId.toStdString();
    std::optional<std::string> payload;
    for (const NoteVersion& pending : saver_.pendingVersions()) {
        if (pending.id == id) {
            payload = pending.payload;
        }
    }
    try {
        if (!payload && saver_.isOpen()) {
            payload = saver_.withStore([&](NoteStore& store) -> std::optional<std::string> {
                const std::optional<NoteHistory> history = store.history();
                return history ? history->payloadOf(id) : std::nullopt;
            });
        }
        if (!payload) {
            return std::nullopt;
        }
        // A version is a payload this program wrote; one that no longer reads as a note is skipped.
        return Note::fromJson(parseJson(*payload), clock());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Puts a version's content back into the note it belongs to, as a new edit of that note. Returns
// false, with nothing changed, when the version can't be read or its note is no longer in notes_.
bool NotesHomePageState::restoreVersion(const QString& versionId) {
    const std::optional<Note> version = noteAtVersion(versionId);
    if (!version) {
        return false;
    }
    const std::optional<std::size_t> index = notes_.indexOf(version->id);
    if (!index) {
        return false;
    }
    const std::int64_t now = clock().now().microsecondsSinceEpoch();
    // Must come before editNote: afterwards notes_[*index] holds the restored content, and the
    // state being replaced could no longer be kept as a version.
    keepVersion(versions_.beforeReplacing(notes_[*index], version_reason::kBeforeVersion, now));
    // Fields are assigned one by one instead of replacing the whole note, so createdAt and
    // deletedAt stay as they are now. A note in the trash therefore stays there after a restore.
    editNote(*index, kEveryNoteField, [&](Note& note) {
        note.title = version->title;
        note.hasAutomaticTitle = version->hasAutomaticTitle;
        note.body = version->body;
        note.bodyStyles = version->bodyStyles;
        note.folder = version->folder;
        note.tags = version->tags;
        note.colorValue = version->colorValue;
        note.darkColorValue = version->darkColorValue;
        note.isFavorite = version->isFavorite;
        // A version made while the note was pinned must not pin it again if it is in the trash
        // now.
        note.isPinned = version->isPinned && !note.isTrashed();
        note.checklistItems = version->checklistItems;
        note.updatedAt = clock().now();
    });
    if (selectedNoteId_ == version->id) {
        syncControllersWithSelectedNote();
    }
    autosave();
    return true;
}

// Removes one note's versions from the store, the saver's pending list, the versions waiting for
// sync and the state in versions_. The note itself isn't touched.
bool NotesHomePageState::clearHistory(const QString& noteId) {
    try {
        // Versions not yet written go too.
        std::vector<NoteVersion> kept;
        for (const NoteVersion& pending : saver_.pendingVersions()) {
            if (pending.noteId != noteId.toStdString()) {
                kept.push_back(pending);
            }
        }
        saver_.withStore([&](NoteStore& store) {
            if (const std::optional<NoteHistory> history = store.history()) {
                history->removeNote(noteId.toStdString());
            }
        });
        // Reached only when the store's removal didn't throw. On failure the pending and sync
        // lists are still whole, and the false returned matches what the user still has.
        saver_.replacePendingVersions(std::move(kept));
        std::erase_if(syncKeptVersions_, [id = noteId.toStdString()](const NoteVersion& version) {
            return version.noteId == id;
        });
        versions_.forget(noteId);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Finds active notes whose current text doesn't match the query but at least one earlier version
// does. An empty query or a closed store finds nothing.
std::vector<QString> NotesHomePageState::notesFoundOnlyInHistory(const QString& query) {
    const SearchQuery search(query.trimmed().toLower());
    std::vector<QString> found;
    if (search.isEmpty() || !saver_.isOpen()) {
        return found;
    }
    const std::vector<const Note*> current = notes_.search(search, std::nullopt, std::nullopt);
    std::unordered_set<QString> matchedNow;
    for (const Note* note : current) {
        matchedNow.insert(note->id);
    }
    std::set<std::string> inHistory;
    const auto look = [&](const std::string& noteId, const std::string& payload) {
        // Checked before parsing, as reading a payload is the costly part: a note already found,
        // or one that matches as it is now, needs no further versions read.
        if (inHistory.count(noteId) != 0 || matchedNow.count(QString::fromStdString(noteId)) != 0) {
            return;
        }
        try {
            if (search.matches(searchTextOf(Note::fromJson(parseJson(payload), clock())))) {
                inHistory.insert(noteId);
            }
        } catch (const std::exception&) {
            // A version that does not read as a note finds nothing.
        }
    };
    for (const NoteVersion& pending : saver_.pendingVersions()) {
        look(pending.noteId, pending.payload);
    }
    try {
        saver_.withStore([&](NoteStore& store) {
            if (const std::optional<NoteHistory> history = store.history()) {
                history->forEachPayload("", [&](const VersionEntry& entry, const std::string& payload) {
                    look(entry.noteId, payload);
                    return true;
                });
            }
        });
    } catch (const std::exception&) {
        // What could be read is searched.
    }
    // Walking the active notes, not the set of ids, gives the result their sorted order and drops
    // ids whose note is in the trash or gone.
    for (const Note* note : notes_.sortedActive()) {
        if (inHistory.count(note->id.toStdString()) != 0) {
            found.push_back(note->id);
        }
    }
    return found;
}

// A given id wins over the selected note; with neither, nothing opens.
void NotesHomePageState::openHistory(const std::optional<QString>& noteId, const QString& search) {
    const std::optional<QString> id = noteId ? noteId : selectedNoteId_;
    if (id) {
        showHistoryOf(*id, search, {});
    }
}

// Shows the history dialog for one note and carries out what the user chose there. It does nothing
// when the page isn't shown or the note no longer exists.
void NotesHomePageState::showHistoryOf(const QString& noteId, const QString& search,
                                       const std::string& chosenVersion) {
    // Copied: the id may live in a note that what follows replaces.
    const std::optional<QString> id = noteId;
    if (!isShown()) {
        return;
    }
    const std::optional<std::size_t> index = notes_.indexOf(*id);
    if (!index) {
        return;
    }
    HistoryRequest request;
    request.languageCode = resolvedLanguageCode();
    request.current = notes_[*index];
    request.versions = versionsOf(*id);
    // Payloads are read only when the dialog asks for a version; the request itself carries just
    // the entries. The callback uses this object, so it must not be called after the page is gone.
    request.noteAt = [this](const std::string& versionId) {
        return noteAtVersion(QString::fromStdString(versionId));
    };
    request.search = search;
    request.chosenVersion = chosenVersion;
    if (const std::optional<ImportSourceKind> source = importSourceOf(*id)) {
        request.importedFrom = strings().importedFrom(*source);
    }
    const HistoryResult result = dialogs_.showHistory(request);
    // Checked again because the page may have stopped being shown while the dialog was open.
    if (!isShown()) {
        return;
    }
    const AppStrings text = strings();
    switch (result.action) {
    case HistoryResult::Action::close:
        break;
    case HistoryResult::Action::restore:
        showMessage(restoreVersion(QString::fromStdString(result.versionId)) ? text.versionRestored()
                                                                             : text.versionRestoreFailed());
        break;
    case HistoryResult::Action::clear: {
        ConfirmRequest confirm;
        confirm.title = text.clearHistory();
        confirm.body = text.clearHistoryConfirmBody();
        confirm.cancelLabel = text.cancel();
        confirm.confirmLabel = text.clearHistory();
        // Clearing can't be undone, so it waits for a second confirmation; declining leaves the
        // history as it was.
        if (dialogs_.confirm(confirm)) {
            showMessage(clearHistory(*id) ? text.historyCleared() : text.historyClearFailed());
        }
        break;
    }
    }
}

// Drops the history of the purged notes, then thins what remains to the cap. A closed store or a
// failure is passed over silently.
void NotesHomePageState::thinHistory(std::vector<QString> purged) {
    if (!saver_.isOpen()) {
        return;
    }
    try {
        const std::int64_t cap = historyCap(storageDirectoryPath_);
        const std::int64_t now = clock().now().microsecondsSinceEpoch();
        saver_.withStore([&](NoteStore& store) {
            const std::optional<NoteHistory> history = store.history();
            if (!history) {
                return;
            }
            // A note gone from the trash for good takes its history with it.
            for (const QString& id : purged) {
                // Done before allVersions is read, so that versions of purged notes don't take up
                // room under the cap at the expense of notes that remain.
                history->removeNote(id.toStdString());
            }
            std::vector<std::string> thinned = versionsToThin(history->allVersions(), now, cap);
            // The two sides of a note changed on two PCs stay while its mark does, for its
            // comparison; a ledger that cannot be read thins nothing this time.
            const std::set<std::string> marked = sync::SyncEngine::markedVersions(storageDirectoryPath_);
            // Marked versions are taken out after the choice was made and no others are chosen in
            // their place, so the history may stay somewhat above the cap.
            std::erase_if(thinned, [&marked](const std::string& id) { return marked.count(id) != 0; });
            history->remove(thinned);
        });
        for (const QString& id : purged) {
            versions_.forget(id);
        }
    } catch (const std::exception&) {
        // Thinned the next time.
    }
}

} // namespace notara
