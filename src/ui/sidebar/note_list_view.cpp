#include "ui/sidebar/note_list_view.h"

namespace notara {

void NoteListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    // The view's own repaint of the changed rows, without QListView's layout of all of them.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

} // namespace notara
