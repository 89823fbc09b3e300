#pragma once

#include "model/note.h"

#include <QAbstractListModel>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace notara {

class NotesHomePageState;

// The sidebar's list as an item model: one row per visible note of the workspace, in display order.
// It follows the state's fine-grained signals, so typing into a note repaints its row, an edit that
// lifts a note to the top moves one row, and only a new search, filter or trash mode resets the list.
class NoteListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // The note's id, a string.
        NoteIdRole = Qt::UserRole + 1,
        // The note's position in the workspace's note list.
        NotePositionRole,
        // Whether the tile is drawn as the selected note.
        SelectedRole,
        // The note itself, a `const Note*` valid until the workspace's note list next changes.
        NoteRole,
    };

    explicit NoteListModel(const NotesHomePageState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A reset to a list longer than `rows` reports only its first `rows` rows, enough for a screen
    // of tiles, until revealAll(): the view lays out and draws those without first measuring every
    // tile of a long list. Zero, the default, reports every row at once.
    void stageLongResets(int rows) { stageRows_ = rows; }
    // Adds the rows a staged reset held back.
    void revealAll();
    bool hasHiddenRows() const { return shown_ < rows_.size(); }

    const Note& noteAt(int row) const;
    // The note a view's index shows, read through NoteRole; null for an index of no note.
    static const Note* noteOf(const QModelIndex& index);
    std::size_t positionAt(int row) const { return rows_[std::size_t(row)]; }
    bool isSelected(int row) const;
    // The row showing the note at this position of the workspace's list, if it is shown (a row held
    // back by a staged reset is not).
    std::optional<int> rowOfPosition(std::size_t position) const;
    std::optional<int> rowOfNote(const QString& id) const;

signals:
    // A reset reported only the first rows of the list.
    void resetStaged();

private:
    void reset();
    void moveRow(int fromRow, int toRow);
    void noteChanged(std::size_t position);
    void selectionChanged();
    void repaintRow(std::optional<int> row);

    const NotesHomePageState& state_;
    // The visible positions as the views last heard of them.
    std::vector<std::size_t> rows_;
    // How many of rows_ the views know of.
    std::size_t shown_ = 0;
    int stageRows_ = 0;
    // For each position of the note list, its row, or -1 when the note is not listed.
    std::vector<int> rowOf_;
    std::optional<QString> selectedId_;
};

} // namespace notara

Q_DECLARE_METATYPE(const notara::Note*)
