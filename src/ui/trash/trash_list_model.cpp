/*
 * Serves the trashed notes as flat, read-only rows, following pointers into the state's notes and
 * building the texts on request, so refresh() must run after the notes change and before a row is
 * read again.
 */
#include "ui/trash/trash_list_model.h"

#include "ui/format_date.h"
#include "workspace/notes_home_page_state.h"

namespace notara {

TrashListModel::TrashListModel(const NotesHomePageState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {
    rows_ = state_.trashNotes();
}

int TrashListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant TrashListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Note& note = *rows_[std::size_t(index.row())];
    // A lambda, so the date and days left are worked out only for the roles that show them; it
    // needs deletedAt to be set on the note.
    const auto subtitle = [&] {
        const AppStrings text = state_.strings();
        return text.deletedDate() + u' ' + formatDate(*note.deletedAt) + QStringLiteral(" · ") +
               text.daysLeft(state_.daysLeft(note));
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return note.title;
    case SubtitleRole:
        return subtitle();
    case Qt::AccessibleTextRole:
        return note.title + QStringLiteral(", ") + subtitle();
    case Qt::AccessibleDescriptionRole:
        // What Enter does on the row, as the button drawn on it says.
        return state_.strings().restore();
    case NoteIdRole:
        return note.id;
    default:
        return {};
    }
}

void TrashListModel::refresh() {
    // The reset makes the view drop its current row, which is why TrashView::rebuild notes the row
    // before calling this and sets it again afterwards.
    beginResetModel();
    rows_ = state_.trashNotes();
    endResetModel();
}

} // namespace notara
