/*
 * Translates changes of the workspace state into the row signals that Qt's views expect. Two
 * tables mirror each other: rows_ leads from a row to a position in the note list, rowOf_ leads
 * back, and every reset or move must update both. After a staged reset only the first shown_ rows
 * exist for the views, until revealAll() inserts the rest. Notes themselves are not copied; they
 * are read from the state through their position each time.
 */
#include "ui/sidebar/note_list_model.h"

#include "strings/accessible_names.h"
#include "workspace/notes_home_page_state.h"

#include <algorithm>

namespace notara {

NoteListModel::NoteListModel(const NotesHomePageState& state, QObject* parent)
    : QAbstractListModel(parent), state_(state) {
    connect(&state_, &NotesHomePageState::visibleNotesReset, this, &NoteListModel::reset);
    connect(&state_, &NotesHomePageState::visibleNoteMoved, this, &NoteListModel::moveRow);
    connect(&state_, &NotesHomePageState::noteChanged, this, &NoteListModel::noteChanged);
    connect(&state_, &NotesHomePageState::selectionChanged, this, &NoteListModel::selectionChanged);
    // Entering or leaving the trash decides whether any tile is drawn as selected.
    connect(&state_, &NotesHomePageState::pageChanged, this, &NoteListModel::selectionChanged);
    rows_ = state_.visibleNotes();
    shown_ = rows_.size();
    rowOf_.assign(state_.notes().size(), -1);
    // If notes 4, 0 and 2 of five are visible in that order, rows_ is {4, 0, 2} and rowOf_ becomes
    // {1, -1, 2, -1, 0}.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        rowOf_[rows_[row]] = int(row);
    }
    selectedId_ = state_.isShowingTrash() ? std::nullopt : state_.selectedNoteId();
}

int NoteListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(shown_);
}

QVariant NoteListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return noteAt(row).title;
    case Qt::AccessibleTextRole: {
        // The marks are pictures on the tile; a screen reader says them after the title.
        const Note& note = noteAt(row);
        const AccessibleNames names(state_.resolvedLanguageCode());
        QStringList parts{note.title};
        if (note.isPinned) {
            parts.append(names.pinnedMark());
        }
        if (note.isFavorite) {
            parts.append(names.favoriteMark());
        }
        return parts.join(QStringLiteral(", "));
    }
    case NoteIdRole:
        return noteAt(row).id;
    case NotePositionRole:
        return QVariant::fromValue(qulonglong(positionAt(row)));
    case SelectedRole:
        return isSelected(row);
    case NoteRole:
        return QVariant::fromValue(&noteAt(row));
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(NoteIdRole, "noteId");
    names.insert(NotePositionRole, "notePosition");
    names.insert(SelectedRole, "selected");
    names.insert(NoteRole, "note");
    return names;
}

const Note& NoteListModel::noteAt(int row) const {
    return state_.notes()[positionAt(row)];
}

const Note* NoteListModel::noteOf(const QModelIndex& index) {
    return index.data(NoteRole).value<const Note*>();
}

bool NoteListModel::isSelected(int row) const {
    return selectedId_ && noteAt(row).id == *selectedId_;
}

std::optional<int> NoteListModel::rowOfPosition(std::size_t position) const {
    // Three cases have no row to give: a position past the table, a note that is not listed, and a
    // row the views have not been told of. Handing out the last would make an index beyond
    // rowCount().
    if (position >= rowOf_.size() || rowOf_[position] < 0 || std::size_t(rowOf_[position]) >= shown_) {
        return std::nullopt;
    }
    return rowOf_[position];
}

std::optional<int> NoteListModel::rowOfNote(const QString& id) const {
    const std::optional<std::size_t> position = state_.notes().indexOf(id);
    return position ? rowOfPosition(*position) : std::nullopt;
}

void NoteListModel::reset() {
    beginResetModel();
    rows_ = state_.visibleNotes();
    rowOf_.assign(state_.notes().size(), -1);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        rowOf_[rows_[row]] = int(row);
    }
    selectedId_ = state_.isShowingTrash() ? std::nullopt : state_.selectedNoteId();
    // Decided before endResetModel(), since views ask for rowCount() as soon as the reset ends.
    // With a stage of 50 and 3000 rows, shown_ is 50 and revealAll() later inserts rows 50 to
    // 2999. A list of exactly 50 is not staged.
    const bool staged = stageRows_ > 0 && rows_.size() > std::size_t(stageRows_);
    shown_ = staged ? std::size_t(stageRows_) : rows_.size();
    endResetModel();
    // Emitted after the reset has ended, so that a receiver may call revealAll() at once without
    // opening an insertion inside the reset.
    if (staged) {
        emit resetStaged();
    }
}

void NoteListModel::revealAll() {
    if (!hasHiddenRows()) {
        return;
    }
    beginInsertRows(QModelIndex(), int(shown_), int(rows_.size()) - 1);
    shown_ = rows_.size();
    endInsertRows();
}

void NoteListModel::moveRow(int fromRow, int toRow) {
    // Rows are numbered in the whole list; the views first hear of every one of them.
    revealAll();
    // Equal rows must be turned away too: Qt refuses a move of a row onto its own place, and
    // endMoveRows() may only follow an accepted beginMoveRows().
    const int count = int(rows_.size());
    if (fromRow == toRow || fromRow < 0 || toRow < 0 || fromRow >= count || toRow >= count) {
        return;
    }
    // Qt names the destination as the row the moved one goes in front of, counted before the move.
    beginMoveRows(QModelIndex(), fromRow, fromRow, QModelIndex(), toRow > fromRow ? toRow + 1 : toRow);
    // The rotation shifts the rows in between by one and keeps their order. With rows a, b, c, d,
    // moving 1 to 3 gives a, c, d, b and is announced to Qt with destination 4; moving 3 to 1
    // gives a, d, b, c, with destination 1.
    const auto from = rows_.begin() + fromRow;
    const auto to = rows_.begin() + toRow;
    if (fromRow > toRow) {
        std::rotate(to, from, from + 1);
    } else {
        std::rotate(from, from + 1, to + 1);
    }
    // Only the rows between the two places changed their numbers.
    for (int row = std::min(fromRow, toRow); row <= std::max(fromRow, toRow); ++row) {
        rowOf_[rows_[std::size_t(row)]] = row;
    }
    endMoveRows();
}

void NoteListModel::noteChanged(std::size_t position) {
    repaintRow(rowOfPosition(position));
}

void NoteListModel::selectionChanged() {
    std::optional<QString> next = state_.isShowingTrash() ? std::nullopt : state_.selectedNoteId();
    // Page changes arrive here as well, and many leave the drawn selection as it was.
    if (next == selectedId_) {
        return;
    }
    // The old row is looked up before selectedId_ is overwritten. Both rows then need a repaint,
    // one to lose the highlight and one to gain it; either may be absent, which repaintRow()
    // accepts.
    const std::optional<int> before = selectedId_ ? rowOfNote(*selectedId_) : std::nullopt;
    selectedId_ = std::move(next);
    repaintRow(before);
    repaintRow(selectedId_ ? rowOfNote(*selectedId_) : std::nullopt);
}

void NoteListModel::repaintRow(std::optional<int> row) {
    if (row) {
        const QModelIndex changed = index(*row);
        emit dataChanged(changed, changed);
    }
}

} // namespace notara
