// Creating notes, editing the selected note field by field, and saving.
#include "model/errors.h"
#include "workspace/notes_home_page_state.h"

#include <algorithm>

namespace notara {

namespace {

// Returns a reference to one of its two arguments, so both must outlive the result. createNote()
// takes remainders by the size of what it gets, so an empty palette in the settings must be
// replaced here or it would divide by zero.
const std::vector<std::int64_t>& paletteOrDefault(const std::vector<std::int64_t>& palette,
                                                  const std::vector<std::int64_t>& fallback) {
    return palette.empty() ? fallback : palette;
}

// An update that gives one field.
template <typename T, typename V> NoteUpdate withField(std::optional<T> NoteUpdate::*field, V&& value) {
    NoteUpdate update;
    // T comes from the member pointer and V from the value, so the value may be of another type
    // and is converted explicitly, as a styled document is for the body.
    update.*field = T(std::forward<V>(value));
    return update;
}

// An empty optional means "leave the field alone", not "clear it". To clear a text, the update has
// to carry an empty value.
template <typename T> void assignIfGiven(T& field, const std::optional<T>& value) {
    if (value) {
        field = *value;
    }
}

// The fields an update gives.
NoteFields fieldsOf(const NoteUpdate& update) {
    // Some flags cover two members of the update: pinning and marking as favorite both raise
    // `marks`, and either colour raises `colors`. A member added to NoteUpdate needs a line here
    // as well as in updateSelectedNote(), or its change goes unannounced to editNote().
    NoteFields fields;
    fields.setFlag(NoteField::title, update.title.has_value() || update.hasAutomaticTitle.has_value());
    fields.setFlag(NoteField::body, update.body.has_value());
    fields.setFlag(NoteField::folder, update.folder.has_value());
    fields.setFlag(NoteField::tags, update.tags.has_value());
    fields.setFlag(NoteField::colors, update.colorValue.has_value() || update.darkColorValue.has_value());
    fields.setFlag(NoteField::marks, update.isFavorite.has_value() || update.isPinned.has_value());
    fields.setFlag(NoteField::checklist, update.checklistItems.has_value());
    return fields;
}

// Gives the title and its automatic flag together, so neither can be changed here without the
// other.
NoteUpdate titleUpdate(const QString& title, bool isAutomatic) {
    NoteUpdate update;
    update.title = title;
    update.hasAutomaticTitle = isAutomatic;
    return update;
}

} // namespace

void NotesHomePageState::createNote() {
    // Counted before the new note is added, so it serves as a zero-based palette position: with 7
    // active notes and 5 light colours, 7 % 5 picks index 2. The dark palette wraps by its own
    // length.
    const std::size_t activeCount = activeNotes().size();
    // Static because `light` and `dark` below are references that may point at these lists.
    static const std::vector<std::int64_t> kDefaultLight = defaultLightPalette();
    static const std::vector<std::int64_t> kDefaultDark = defaultDarkPalette();
    const auto& light = paletteOrDefault(settings_.lightPalette, kDefaultLight);
    const auto& dark = paletteOrDefault(settings_.darkPalette, kDefaultDark);

    Note note =
        Note::empty(light[activeCount % light.size()], resolvedLanguageCode(), strings().personal(), clock());
    note.darkColorValue = dark[activeCount % dark.size()];
    // Two notes made within one tick of the clock would share an id, and the store refuses a list
    // with a duplicate id, so every later save would fail; take the next free microsecond instead.
    std::int64_t stamp = note.createdAt.microsecondsSinceEpoch();
    // With a stamp of 1000 and the ids 1000 and 1001 taken, the loop ends at 1002. Only the id
    // moves on; createdAt keeps the time of the clock.
    while (notes_.find(note.id) != nullptr) {
        note.id = QString::number(++stamp);
    }

    // Copied out because the note is moved into the list before it is selected by this id.
    const QString id = note.id;
    setShowingTrash(false);
    appendNote(std::move(note));
    setSelectedNoteId(id);
    setShowingMobileDetail(true);
    syncControllersWithSelectedNote();
    // The user types the title next; the field is empty for it while it holds the focus.
    titleFocusNode.requestFocus();
    autosave();
}

// The shared path of the field edits below: keep a version, change the note, save. It does nothing
// without a selected note. Values are not compared with the old ones, so an update that repeats
// the current value still renews updatedAt and asks for a save.
void NotesHomePageState::updateSelectedNote(NoteUpdate update) {
    const std::optional<std::size_t> index =
        selectedNoteId_ ? notes_.indexOf(*selectedNoteId_) : std::nullopt;
    if (!index) {
        return;
    }
    // Must come before editNote(), while the note still holds its state from before this edit.
    keepVersion(versions_.beforeEdit(notes_[*index], clock().now().microsecondsSinceEpoch()));
    editNote(*index, fieldsOf(update), [&](Note& note) {
        assignIfGiven(note.title, update.title);
        assignIfGiven(note.hasAutomaticTitle, update.hasAutomaticTitle);
        // Text and styles are replaced together, since the styles belong to that text. Moving them
        // is possible because the update was taken by value.
        if (update.body) {
            note.body = std::move(update.body->text);
            note.bodyStyles = std::move(update.body->styles);
        }
        assignIfGiven(note.folder, update.folder);
        assignIfGiven(note.tags, update.tags);
        assignIfGiven(note.colorValue, update.colorValue);
        assignIfGiven(note.darkColorValue, update.darkColorValue);
        assignIfGiven(note.isFavorite, update.isFavorite);
        assignIfGiven(note.isPinned, update.isPinned);
        assignIfGiven(note.checklistItems, update.checklistItems);
        note.updatedAt = clock().now();
    });
    autosave();
}

// Call this after the selection has changed: it fills the edit fields from the selected note, or
// blanks them when there is none.
void NotesHomePageState::syncControllersWithSelectedNote() {
    // Cleared first, so the loss of focus that follows leaves the freshly loaded title alone.
    titleEditingNoteId_.reset();
    titleFocusNode.unfocus();
    const Note* note = selectedNote();
    if (note == nullptr) {
        titleController.setText(QString());
        bodyController.loadDocument(StyledBody());
        folderController.setText(QString());
        tagsController.setText(QString());
        return;
    }
    titleController.setText(note->title);
    bodyController.loadDocument(note->styledBody());
    // Attached from the controller's document after loading, because stepBodyHistory() compares
    // the history with that document and starts over when they differ.
    bodyHistories_.attach(note->id, bodyController.document());
    folderController.setText(note->folder);
    tagsController.setText(note->tags.join(QStringLiteral(", ")));
}

// Handles both directions of a focus change. Gaining focus remembers which note's title is being
// edited; losing it ends that editing.
void NotesHomePageState::finishTitleEditing() {
    const Note* note = selectedNote();
    if (titleFocusNode.hasFocus()) {
        titleEditingNoteId_ = note != nullptr ? std::optional<QString>(note->id) : std::nullopt;
        if (note != nullptr && note->hasAutomaticTitle) {
            // The user starts a fresh title; the note keeps its date title until they type.
            titleController.setText(QString());
        }
        return;
    }
    // An id that was reset, or that belongs to another note, never equals this one, so the field
    // is left as it is.
    if (note == nullptr || titleEditingNoteId_ != note->id) {
        return;
    }
    titleEditingNoteId_.reset();
    // A field left blank or with only spaces shows the stored title again, which titleEdited() has
    // made the automatic one if the user erased the text.
    if (titleController.text().trimmed().isEmpty()) {
        titleController.setText(note->title);
    }
}

void NotesHomePageState::toggleBodyStyle(NoteStyle style) {
    bodyController.toggle(style);
    // A toggle on a selection is a step of its own; a collapsed one changes no stored style and
    // only ends the typing step, so that what is typed in the new style is taken back apart.
    const TextSelection selection = bodyController.selection();
    bodyEdited(BodyChange{bodyController.document(), selection, selection, BodyEditSource::styleToggle});
    bodyFocusNode.requestFocus();
}

// Saves at once on the calling thread. A failure is caught and handed to saveReported(), which
// gets a null pointer on success; the caller learns of it only from the result.
bool NotesHomePageState::saveNotes() {
    std::exception_ptr error;
    try {
        saver_.save();
    } catch (...) {
        error = std::current_exception();
    }
    saveReported(error);
    return !error;
}

void NotesHomePageState::titleEdited(const QString& text) {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    // A blank title is never stored: the note gets the automatic title made from its creation
    // time. The field itself stays blank until the focus leaves it.
    if (text.trimmed().isEmpty()) {
        updateSelectedNote(titleUpdate(automaticNoteTitle(note->createdAt, resolvedLanguageCode()), true));
    } else {
        updateSelectedNote(titleUpdate(text, false));
    }
}

void NotesHomePageState::bodyEdited(BodyChange change) {
    // Recorded first, because the next line moves the body out of `change`.
    recordBodyChange(change);
    updateSelectedNote(withField(&NoteUpdate::body, std::move(change.body)));
}

void NotesHomePageState::bodyEdited(BodyEditSource source) {
    bodyEdited(BodyChange{bodyController.document(), bodyController.selectionBeforeEdit(),
                          bodyController.selection(), source});
}

// Null without a selected note, and also when the note's history has been dropped, so callers must
// check.
BodyHistory* NotesHomePageState::selectedBodyHistory() {
    const Note* note = selectedNote();
    return note == nullptr ? nullptr : bodyHistories_.find(note->id);
}

const BodyHistory* NotesHomePageState::selectedBodyHistory() const {
    const Note* note = selectedNote();
    return note == nullptr ? nullptr : bodyHistories_.find(note->id);
}

void NotesHomePageState::recordBodyChange(const BodyChange& change) {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    if (BodyHistory* history = bodyHistories_.find(note->id)) {
        history->record(change.body, change.selectionBefore, change.selectionAfter, change.source,
                        clock().now().microsecondsSinceEpoch());
        bodyHistories_.touch(note->id);
    } else {
        // Forgotten under the memory bound while shown: it starts again from here.
        bodyHistories_.attach(note->id, change.body);
    }
}

void NotesHomePageState::stepBodyHistory(bool undo) {
    BodyHistory* history = selectedBodyHistory();
    if (history == nullptr) {
        return;
    }
    if (history->current() != bodyController.document()) {
        // The body changed behind the history's back; its steps would land in the wrong places.
        bodyHistories_.attach(selectedNote()->id, bodyController.document());
        // The requested step is given up: this call changes no text, and later steps start from
        // the present body.
        return;
    }
    const std::optional<BodyEditState> state = undo ? history->undo() : history->redo();
    if (!state) {
        return;
    }
    bodyController.restore(state->body, state->selection);
    // Goes past bodyEdited() on purpose: recording the restored body would make the undo or redo a
    // new step of its own.
    updateSelectedNote(withField(&NoteUpdate::body, bodyController.document()));
}

void NotesHomePageState::undoBodyEdit() {
    stepBodyHistory(true);
}

void NotesHomePageState::redoBodyEdit() {
    stepBodyHistory(false);
}

bool NotesHomePageState::canUndoBodyEdit() const {
    const BodyHistory* history = selectedBodyHistory();
    return history != nullptr && history->canUndo();
}

bool NotesHomePageState::canRedoBodyEdit() const {
    const BodyHistory* history = selectedBodyHistory();
    return history != nullptr && history->canRedo();
}

void NotesHomePageState::folderEdited(const QString& text) {
    const QString folder = text.trimmed();
    // Stored trimmed, unlike a title; a blank folder becomes the default one in the current
    // language.
    updateSelectedNote(withField(&NoteUpdate::folder, folder.isEmpty() ? strings().personal() : folder));
}

void NotesHomePageState::tagsEdited(const QString& text) {
    updateSelectedNote(withField(&NoteUpdate::tags, parseTags(text)));
}

void NotesHomePageState::colorChosen(std::int64_t color, bool darkTheme) {
    // Only the colour of the given theme changes; the note keeps its other one.
    if (darkTheme) {
        updateSelectedNote(withField(&NoteUpdate::darkColorValue, color));
    } else {
        updateSelectedNote(withField(&NoteUpdate::colorValue, color));
    }
}

void NotesHomePageState::togglePinned() {
    if (const Note* note = selectedNote()) {
        updateSelectedNote(withField(&NoteUpdate::isPinned, !note->isPinned));
    }
}

void NotesHomePageState::toggleFavorite() {
    if (const Note* note = selectedNote()) {
        updateSelectedNote(withField(&NoteUpdate::isFavorite, !note->isFavorite));
    }
}

} // namespace notara
