// Start-up: the storage folder, the side files, loading the notes and the welcome guide.
#include "workspace/notes_home_page_state.h"

#include "workspace/first_run_note.h"

#include "model/errors.h"
#include "model/payload_text.h"
#include "storage/backup_files.h"
#include "workspace/font_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <string>

namespace notara {

namespace {

// Shown instead of the workspace when no per-user folder exists to hold the notes.
const QString kNoUserFolderMessage =
    QStringLiteral("A permanent Windows user data directory is unavailable.");

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// Every title that an earlier version may have given this note automatically: the "new note"
// texts, the short date forms, and the date titles of both languages.
QStringList automaticTitlesFor(const DateTime& createdAt) {
    const DateTime::Fields date = createdAt.fields();
    const QString year = twoDigits(((date.year % 100) + 100) % 100);
    const QString month = twoDigits(date.month);
    const QString day = twoDigits(date.day);
    return {QStringLiteral("새 메모"),
            QStringLiteral("New note"),
            year + u'/' + month + u'/' + day,
            day + u'/' + month + u'/' + year,
            automaticNoteTitle(createdAt, QStringLiteral("ko")),
            automaticNoteTitle(createdAt, QStringLiteral("en"))};
}

// Gives whether the title or its flag changed.
bool repairAutomaticTitle(Note& note, const QString& languageCode) {
    const bool untitled = QStringView(note.title).trimmed().isEmpty();
    if (untitled || (note.hasAutomaticTitle && automaticTitlesFor(note.createdAt).contains(note.title))) {
        QString title = automaticNoteTitle(note.createdAt, languageCode);
        const bool changed = !note.hasAutomaticTitle || title != note.title;
        note.title = std::move(title);
        note.hasAutomaticTitle = true;
        return changed;
    }
    const bool changed = note.hasAutomaticTitle;
    note.hasAutomaticTitle = false;
    return changed;
}

// Notes read straight from their texts are in the current format already.
bool needsBodyConversion(const StoredNotes& stored) {
    return std::any_of(stored.payloads.begin(), stored.payloads.end(),
                       [](const auto& payload) { return payload && Note::convertsBody(*payload); });
}

// The payloads as stored. A note read straight from its text writes that very text again.
Json payloadList(const StoredNotes& stored) {
    Json list = Json::array();
    for (std::size_t i = 0; i < stored.size(); ++i) {
        list.push_back(stored.payloads[i] ? *stored.payloads[i] : stored.notes[i].toJson());
    }
    return list;
}

// The notes of a load, each with the text just read where loading left the note as its row holds
// it; the first save then converts and writes only the notes this load changed, and a row nobody
// changed keeps its text byte for byte, even where this version would write it otherwise (a date
// stored with six decimals, say). Another copy started at the same moment then finds nothing
// written and no reason to refuse its own first save.
struct LoadedNotes {
    std::vector<Note> notes;
    std::vector<PreparedPayload> unchanged;
};

// Converting older bodies is the one step of loading that rewrites note content, so the stored form
// is kept first; if this copy cannot be written, it raises and nothing is converted.
void keepStoredFormBeforeConversion(NoteStore& store, const StoredNotes& stored, const AppSettings& settings,
                                    const QString& folder, const Clock& clock) {
    const Json backupSettings = store.readSettings().value_or(settings.toJson());
    const Json backup = createBackup(payloadList(stored), backupSettings, clock);
    const QString path = recoveryCopyPath(folder, QStringLiteral("before-rich-text-"), clock.now());
    writeAtomicText(path, compactJson(backup), clock);
}

LoadedNotes buildNotes(StoredNotes& stored, const Clock& clock) {
    LoadedNotes loaded;
    // The notes read straight from their texts are already in place.
    loaded.notes = std::move(stored.notes);
    loaded.unchanged.reserve(loaded.notes.size());
    for (std::size_t i = 0; i < loaded.notes.size(); ++i) {
        std::shared_ptr<const std::string>& text = stored.texts[i];
        if (const std::shared_ptr<const Json> payload = std::move(stored.payloads[i])) {
            loaded.notes[i] = Note::fromJson(*payload, clock);
            // Only a body in the older markup is changed by reading it; any other row reads back
            // as the very note, whatever form its text has.
            loaded.unchanged.push_back(text && !Note::convertsBody(*payload)
                                           ? PreparedPayload{nullptr, std::move(text)}
                                           : PreparedPayload{});
        } else {
            loaded.unchanged.push_back(text ? PreparedPayload{nullptr, std::move(text)} : PreparedPayload{});
        }
    }
    stored = StoredNotes{};
    return loaded;
}

// Purges expired notes and repairs titles, keeping `unchanged` in step with `notes`.
template <typename Expired>
void dropExpiredAndRepairTitles(LoadedNotes& loaded, const QString& languageCode, Expired&& expired,
                                std::vector<QString>& purged) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < loaded.notes.size(); ++i) {
        if (expired(loaded.notes[i])) {
            purged.push_back(loaded.notes[i].id);
            continue;
        }
        if (kept != i) {
            loaded.notes[kept] = std::move(loaded.notes[i]);
            loaded.unchanged[kept] = std::move(loaded.unchanged[i]);
        }
        if (repairAutomaticTitle(loaded.notes[kept], languageCode)) {
            loaded.unchanged[kept] = PreparedPayload{};
        }
        ++kept;
    }
    loaded.notes.resize(kept);
    loaded.unchanged.resize(kept);
}

} // namespace

void NotesHomePageState::loadNotes(std::function<void()> finished) {
    // A retry may change the folder; a save still in flight reports against the one it went to.
    waitForSaves();
    const auto finish = [&finished] {
        if (finished) {
            finished();
        }
    };
    const auto fail = [this](const QString& message) {
        closeStore();
        setLoadState(false, message);
    };

    try {
        storageDirectoryPath_ = location_.loadStorageDirectoryPath();
    } catch (const std::exception&) {
        // Without a per-user folder there is neither a default storage folder nor a place for the
        // side files, so nothing is read.
        fail(kNoUserFolderMessage);
        finish();
        return;
    }
    storagePathController_.setText(storageDirectoryPath_);
    settings_ = location_.loadSettings();
    // This PC's sync folder is the storage folder's; a retry on another folder has its own.
    stopSync();
    syncFolder_ = readSyncFolder(storageDirectoryPath_);

    LoadedNotes loaded;
    try {
        StoredNotes stored = openStoreAndReadNotes();
        loaded = buildNotes(stored, clock());
        if (const std::optional<Json> row =
                saver_.withStore([](NoteStore& store) { return store.readSettings(); })) {
            settings_ = AppSettings::fromJson(*row);
        }
    } catch (const std::exception&) {
        fail(strings().storageOpenFailed());
        finish();
        return;
    }
    const QString languageCode = resolvedLanguageCode();
    std::vector<QString> purged;
    dropExpiredAndRepairTitles(
        loaded, languageCode, [this](const Note& note) { return shouldPermanentlyDelete(note); }, purged);
    if (!syncFolder_.isEmpty()) {
        // Gone for good after their 7 days, here and so on every PC.
        for (const QString& id : purged) {
            syncPurged_.push_back(id.toStdString());
        }
    }
    if (loaded.notes.empty() && saver_.withStore([](const NoteStore& store) { return store.isNew(); })) {
        loaded.notes.push_back(firstRunNote(clock().now(), AppStrings(languageCode)));
        loaded.unchanged.emplace_back();
    }
    changedByLoadOnly_.clear();
    for (std::size_t i = 0; i < loaded.notes.size(); ++i) {
        if (!loaded.unchanged[i].text) {
            changedByLoadOnly_.insert(loaded.notes[i].id);
        }
    }
    versions_.reset();
    showLoadedNotes(std::move(loaded.notes), std::move(loaded.unchanged));
    afterLoad(std::move(finished), std::move(purged));
}

void NotesHomePageState::closeStore() {
    stopSync();
    saver_.close();
}

StoredNotes NotesHomePageState::openStoreAndReadNotes() {
    saver_.open(storageDirectoryPath_);
    return saver_.withStore([this](NoteStore& store) {
        StoredNotes stored = store.readNotes();
        if (needsBodyConversion(stored)) {
            keepStoredFormBeforeConversion(store, stored, settings_, storageDirectoryPath_, clock());
        }
        return stored;
    });
}

void NotesHomePageState::showLoadedNotes(std::vector<Note> notes, std::vector<PreparedPayload> unchanged) {
    // The settings of the store (or the side file) are now the ones in force.
    emit settingsChanged();
    adoptLoadedNotes(std::move(notes), std::move(unchanged));
    setSelectedNoteId(firstActiveNoteId());
    syncControllersWithSelectedNote();
    setLoadState(false, std::nullopt);
}

bool NotesHomePageState::prepareSearch(std::size_t count) {
    return notes_.prepareSearch(count);
}

void NotesHomePageState::afterLoad(std::function<void()> finished, std::vector<QString> purged) {
    // A failed first save has reported itself; the loaded notes stay usable either way.
    std::exception_ptr error;
    try {
        saver_.save();
    } catch (...) {
        error = std::current_exception();
    }
    // Refused because another copy saved since this one read (two copies started together, both
    // writing what loading changed): nothing has been typed yet, so the rows are read again with
    // what loading changed on top, and nobody hears of it.
    if (error && classifySaveFailure(error) == SaveFailure::anotherCopy && reloadAndReapplyEdits(true)) {
        error = nullptr;
    }
    saveReported(error);
    // Once the purged notes are gone from the store, their versions go too; that and the thinning
    // read every version's entry, so they wait until the notes are on screen.
    if (!error && (!purged.empty() ||
                   saver_.withStore([](const NoteStore& store) { return store.historyHadVersions(); }))) {
        seams_.afterNextFrame([self = QPointer<NotesHomePageState>(this), purged = std::move(purged)]() mutable {
            if (!self.isNull()) {
                self->thinHistory(std::move(purged));
            }
        });
    }

    // With a sync folder, what the other PCs wrote meanwhile arrives once the notes are on screen.
    resetSync();
    if (syncRunner_) {
        seams_.afterNextFrame([self = QPointer<NotesHomePageState>(this)] {
            if (!self.isNull()) {
                self->syncNow();
            }
        });
    }

    if (settings_.hasCompletedOnboarding) {
        checkForUpdate(std::move(finished));
        return;
    }
    // The guide opens over the drawn workspace. The state may be gone by then.
    seams_.afterNextFrame([self = QPointer<NotesHomePageState>(this)] {
        if (self.isNull() || !self->isShown()) {
            return;
        }
        self->openWelcomeGuide();
        if (!self.isNull()) {
            self->checkForUpdate();
        }
    });
    if (finished) {
        finished();
    }
}

void NotesHomePageState::saveSettings() {
    const Json settings = settings_.toJson();
    saver_.withStore([&settings](NoteStore& store) { store.saveSettings(settings); });
}

std::vector<GuideItem> NotesHomePageState::guideItems(const AppStrings& strings) {
    return {
        GuideItem{GuideIcon::noteAdd, strings.guideCreateTitle(), strings.guideCreateBody()},
        GuideItem{GuideIcon::folder, strings.guideOrganizeTitle(), strings.guideOrganizeBody()},
        GuideItem{GuideIcon::palette, strings.guideCustomizeTitle(), strings.guideCustomizeBody()},
    };
}

void NotesHomePageState::openWelcomeGuide() {
    if (!isShown()) {
        return;
    }
    const AppStrings text = strings();
    const WelcomeGuideRequest request{text.welcomeTitle(), text.welcomeBody(), guideItems(text), text.later(),
                                      text.getStarted()};
    // Either button completes onboarding; a guide that went away with the window did not.
    if (dialogs_.showWelcomeGuide(request)) {
        completeOnboarding();
    }
}

void NotesHomePageState::completeOnboarding() {
    settings_.hasCompletedOnboarding = true;
    emit settingsChanged();
    try {
        saveSettings();
    } catch (const std::exception&) {
        settingsSaveFailed(std::current_exception());
    }
}

} // namespace notara
