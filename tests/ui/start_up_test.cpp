// What the window builds while it starts, and what waits until it is needed.
#include "window_fixture.h"

#include "ui/trash/trash_view.h"

#include <QAbstractButton>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// The trash is built when it is first shown, not at start-up, and reads its rows only while shown:
// not for another theme or new settings while it is hidden, but afresh on entering it.
TEST_F(WindowTest, TheTrashIsBuiltOnlyWhenShown) {
    Note trashed = sampleNote(fx, "t", "Gone");
    trashed.deletedAt = fx.clock.now();
    start({sampleNote(fx, "a", "Alpha"), trashed});
    EXPECT_EQ(page().trash(), nullptr);

    state().toggleTrash();
    ASSERT_NE(page().trash(), nullptr);
    EXPECT_TRUE(page().trash()->isVisible());
    QAbstractItemModel* rows = page().trash()->list()->model();
    EXPECT_EQ(rows->rowCount(), 1);

    state().toggleTrash();
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    appearance_->setDark(true);
    QApplication::processEvents();
    EXPECT_EQ(resets.size(), 0) << "read while hidden";

    state().toggleTrash();
    EXPECT_GE(resets.size(), 1) << "read again on entering";
    EXPECT_EQ(rows->rowCount(), 1);
}

// The load applies the stored settings to every pane, which asks for each icon again: the same
// glyph in the same colour and size is not drawn a second time.
TEST_F(WindowTest, IconsAreDrawnOncePerLookAndSize) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    create({sampleNote(fx, "a", "Alpha")}, settings);
    auto* pin = find<QAbstractButton>("pinButton");
    auto* newNote = find<QAbstractButton>("newNoteButton");
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(newNote, nullptr);
    const qint64 pinIcon = pin->icon().cacheKey();
    const qint64 newNoteIcon = newNote->icon().cacheKey();
    app->window().show();
    state().loadNotes();
    QApplication::processEvents();
    EXPECT_EQ(pin->icon().cacheKey(), pinIcon);
    EXPECT_EQ(newNote->icon().cacheKey(), newNoteIcon);

    // Another look draws its own.
    appearance_->setDark(true);
    QApplication::processEvents();
    EXPECT_NE(newNote->icon().cacheKey(), newNoteIcon);
}

} // namespace
} // namespace notara::test
