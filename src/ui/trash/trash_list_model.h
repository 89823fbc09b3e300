#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace notara {

class NotesHomePageState;
struct Note;

// The trashed notes, most recently deleted first, as rows of a list: what the trash view draws, a
// row per note however many there are, where a widget per note made thousands of them. The rows
// are read again (reset) on every change of the notes while the trash is shown.
class TrashListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // "Deleted <date> · <n> days left"
        SubtitleRole = Qt::UserRole + 1,
        NoteIdRole,
    };

    explicit TrashListModel(const NotesHomePageState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Reads the trashed notes again.
    void refresh();

private:
    const NotesHomePageState& state_;
    // Pointers into the state's notes, valid until the notes next change, when refresh() follows.
    std::vector<const Note*> rows_;
};

} // namespace notara
