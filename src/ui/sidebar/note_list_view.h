#pragma once

#include <QListView>

namespace notara {

// The sidebar's list of tiles. A note's change repaints its tile alone: QListView lays out every
// row again after any change of an item's data, which at a hundred thousand notes costs a keystroke
// tens of milliseconds spread over the idle moments after it. The height of a tile changes only
// when its delegate says so (sizeHintChanged), and that still lays the rows out again.
class NoteListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
};

} // namespace notara
