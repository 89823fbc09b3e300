// The window without a mouse: every control is a stop of the Tab chain, nothing keeps the focus, and
// a click on a mark or a swatch leaves it where the user was typing.
#include "window_fixture.h"

#include "ui/dialogs/palette_grid.h"
#include "ui/editor/body_edit.h"
#include "ui/editor/checklist_view.h"
#include "ui/editor/color_swatches.h"
#include "ui/editor/editor_pane.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/trash/trash_view.h"
#include "workspace/settings_draft.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace notara::test {
namespace {

// Keys go to whichever widget holds the application's focus, so a test follows the focus from stop
// to stop instead of naming the receiver of each press.
class KeyboardTest : public WindowTest {
protected:
    // Qt reports a focus widget only for the active window, so activation comes before any test
    // sets or reads the focus.
    void startOn(std::vector<Note> notes) {
        start(std::move(notes));
        QApplication::setActiveWindow(&app->window());
        ASSERT_EQ(QApplication::activeWindow(), &app->window());
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The receiver is looked up again on each call, so a second press goes to the widget the first
    // one moved to. Something must already have the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), key, modifiers);
    }
    // A lost focus yields "(none)", so the comparison fails with a readable name instead of
    // dereferencing null.
    static QString nameOf(const QWidget* widget) {
        return widget == nullptr ? QStringLiteral("(none)") : widget->objectName();
    }
    BodyEdit* body() { return find<BodyEdit>("note-body"); }
    Note stored(const QString& id) { return storedNote(fx, id).value(); }
};

// The body holds a real tab character, to tell a stored tab from a pressed one, and the item id
// "1" gives the field name "checklist-field-1".
Note listNote(const WorkspaceFixture& fx) {
    Note note = sampleNote(fx, "a", "Alpha", 2, "a\tb");
    note.checklistItems = {ChecklistItem{"1", "milk", false}};
    return note;
}

TEST_F(KeyboardTest, TabLeavesTheBodyAndAStoredTabStays) {
    startOn({listNote(fx)});
    EXPECT_EQ(body()->toPlainText(), "a\tb");
    body()->setFocus(Qt::TabFocusReason);
    body()->moveCursor(QTextCursor::End);

    press(Qt::Key_Tab);
    EXPECT_EQ(nameOf(focused()), "addChecklistItem");
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so both are passed.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), body());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(nameOf(focused()), "formatLarge");
    // Tab and Shift+Tab were both pressed in the body, and neither may have inserted anything.
    EXPECT_EQ(stored("a").body, "a\tb");

    // The cursor was moved to the end earlier and should still be there after the focus has left
    // and returned, so "c" turns "a\tb" into "a\tbc".
    body()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(body(), "c");
    EXPECT_EQ(stored("a").body, "a\tbc");

    // The checklist's field passes Tab on the same way.
    QWidget* field = find("checklist-field-1");
    field->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_NE(focused(), field);
    EXPECT_EQ(stored("a").checklistItems.front().text, "milk");
}

// Tab from the search field goes round every control of the sidebar and the editor and comes back.
TEST_F(KeyboardTest, TabReachesEveryControlOfTheSidebarAndTheEditor) {
    startOn({listNote(fx)});
    QWidget* search = page().sidebar()->searchField();
    search->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached{search};
    // The first pass is exempt from the stop condition because the walk starts on the search
    // field. The limit of 60 ends a walk that sticks or circles without coming back.
    for (int i = 0; i < 60 && (i == 0 || focused() != search); ++i) {
        press(Qt::Key_Tab);
        reached.insert(focused());
    }
    EXPECT_EQ(focused(), search) << "the walk ended in " << nameOf(focused()).toStdString();
    for (QWidget* widget : page().findChildren<QWidget*>()) {
        // The policy is a set of flags, so the mask also accepts widgets that take the focus by
        // click as well as by Tab. Hidden and disabled widgets are not stops.
        const bool control = widget->isVisible() && widget->isEnabled() &&
                             (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (control) {
            EXPECT_TRUE(reached.contains(widget))
                << widget->metaObject()->className() << " " << nameOf(widget).toStdString();
        }
    }
    // The loop above skips a widget that has lost its Tab policy, so these two are also required
    // by name.
    EXPECT_TRUE(reached.contains(find("colorSwatches")));
    EXPECT_TRUE(reached.contains(find("pinButton")));
}

// Tab follows the reading order: the sidebar's header buttons sit above the search field and come
// just before it, in both layouts, whichever way round the chain is walked; the editor's controls
// come after the list, and from the last of them Tab goes round to the top.
TEST_F(KeyboardTest, TheHeaderButtonsComeBeforeTheSearchFieldInReadingOrder) {
    startOn({listNote(fx)});
    const QStringList header = {"newNoteButton", "storageButton", "settingsButton", "helpButton"};
    for (const int width : {1200, 700}) {
        SCOPED_TRACE(width);
        resizeTo(width);
        QWidget* search = page().sidebar()->searchField();
        ASSERT_TRUE(search->isVisible());
        for (const bool backward : {false, true}) {
            search->setFocus(Qt::TabFocusReason);
            QStringList chain;
            for (int i = 0; i < 60 && (i == 0 || focused() != search); ++i) {
                backward ? press(Qt::Key_Backtab, Qt::ShiftModifier) : press(Qt::Key_Tab);
                chain.append(nameOf(focused()));
            }
            ASSERT_EQ(focused(), search) << chain.join(u' ').toStdString();
            if (backward) {
                std::reverse(chain.begin(), chain.end());
                chain.removeFirst();
                chain.append(nameOf(search));
            }
            // The cycle ends with the search field; the four buttons come right before it.
            ASSERT_GE(chain.size(), 5) << chain.join(u' ').toStdString();
            EXPECT_EQ(chain.mid(chain.size() - 5, 4), header) << chain.join(u' ').toStdString();
        }
        // With nothing focused yet (the page holds the keys), the first Tab starts at the top.
        page().setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(focused(), &page());
        press(Qt::Key_Tab);
        EXPECT_EQ(nameOf(focused()), header.front());
    }
}

TEST_F(KeyboardTest, ArrowsMoveOverTheSwatchesAndSpaceChoosesOne) {
    startOn({listNote(fx)});
    auto* swatches = find<ColorSwatches>("colorSwatches");
    swatches->setFocus(Qt::TabFocusReason);
    const int chosen = swatches->chosenIndex().value();
    // The current index follows the arrows while the chosen one changes on Space or Return; they
    // start out equal.
    EXPECT_EQ(swatches->currentIndex(), chosen);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    const std::int64_t color = swatches->colors()[std::size_t(chosen + 1)];
    EXPECT_EQ(stored("a").colorValue, color);
    EXPECT_EQ(swatches->chosenIndex(), chosen + 1);
    EXPECT_EQ(focused(), swatches);

    press(Qt::Key_Home);
    // Left on the first swatch stays at 0 and doesn't wrap round to the last.
    press(Qt::Key_Left);
    EXPECT_EQ(swatches->currentIndex(), 0);
    press(Qt::Key_End);
    press(Qt::Key_Return);
    EXPECT_EQ(stored("a").colorValue, swatches->colors().back());
}

TEST_F(KeyboardTest, SpaceTogglesAPaletteColourAndTheLastOneStays) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    settings.languageCode = "en";
    // With a single colour in the palette, index 0 is both the first cell and the last colour
    // left.
    settings.lightPalette = {offeredLightColors()[0]};
    startWith({sampleNote(fx, "a", "Alpha")}, settings);
    // The handler must be registered before openAppSettings() opens the dialog it acts on.
    onNextDialog([](QDialog* dialog) {
        auto* grid = dialog->findChild<PaletteGrid*>("lightPaletteGrid");
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_TRUE(grid->isInPalette(0)) << "the last colour stays";
        // Adding a second colour first makes the first removable: the palette goes from {0} to {0,
        // 1}, then to {1}.
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Enter);
        EXPECT_FALSE(grid->isInPalette(0));
        EXPECT_TRUE(grid->isInPalette(1));
        QTest::mouseClick(dialog->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    });
    state().openAppSettings();
    EXPECT_EQ(state().settings().lightPalette, std::vector<std::int64_t>{offeredLightColors()[1]});
}

TEST_F(KeyboardTest, ClickingAMarkOrASwatchLeavesTheFocusWhereTheUserTyped) {
    startOn({listNote(fx)});
    auto* swatches = find<ColorSwatches>("colorSwatches");
    for (const char* field : {"note-body", "note-title"}) {
        SCOPED_TRACE(field);
        find(field)->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(find<QPushButton>("pinButton"), Qt::LeftButton);
        EXPECT_EQ(nameOf(focused()), field);
        QTest::mouseClick(find<QPushButton>("favoriteButton"), Qt::LeftButton);
        EXPECT_EQ(nameOf(focused()), field);
        QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(1).center());
        EXPECT_EQ(nameOf(focused()), field);
    }
    const Note note = stored("a");
    // Each button is clicked once per field, so two passes switch it on and off again. The swatch
    // click chooses index 1 both times, so its colour remains.
    EXPECT_FALSE(note.isPinned);
    EXPECT_FALSE(note.isFavorite);
    EXPECT_EQ(note.colorValue, swatches->colors()[1]);
}

TEST_F(KeyboardTest, F6MovesBetweenTheSidebarAndTheEditor) {
    startOn({listNote(fx), sampleNote(fx, "b", "Beta", 1)});
    QWidget* search = page().sidebar()->searchField();
    search->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), body());
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(focused(), search);

    // Each pane gives the focus back to where it was left.
    find("note-title")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), search);
    // Leaving the sidebar from the list rather than the search field shows that the last F6
    // returns to the remembered widget and not to a fixed one.
    page().sidebar()->noteList()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    EXPECT_EQ(nameOf(focused()), "note-title");
    press(Qt::Key_F6);
    EXPECT_EQ(focused(), page().sidebar()->noteList());
}

TEST_F(KeyboardTest, ANewChecklistItemIsScrolledIntoViewWithTheFocus) {
    QStringList lines;
    for (int i = 0; i < 60; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    startOn({sampleNote(fx, "a", "Alpha", 0, lines.join(u'\n'))});
    // Each new row grows the page by a row: every one of them is wholly in view, not only the first.
    for (std::size_t items = 1; items <= 6; ++items) {
        find("addChecklistItem")->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        QApplication::processEvents();
        QApplication::processEvents();
        const Note note = stored("a");
        ASSERT_EQ(note.checklistItems.size(), items);
        QWidget* field = find("checklist-field-" + note.checklistItems.back().id);
        EXPECT_EQ(focused(), field);
        EXPECT_EQ(field->visibleRegion().boundingRect(), field->rect()) << items;
    }
}

// The trash without a mouse: Tab reaches its list, a screen reader hears each note with its date
// and the days left, the arrows move from card to card, and Enter restores the one the keyboard
// is on.
TEST_F(KeyboardTest, TheTrashIsReadAndRestoredFromTheKeyboard) {
    Note older = sampleNote(fx, "o", "Older");
    older.deletedAt = fx.clock.now();
    Note newer = sampleNote(fx, "n", "Newer");
    newer.deletedAt =
        DateTime::fromMicrosecondsSinceEpoch(fx.clock.now().microsecondsSinceEpoch() + 1'000'000);
    startOn({sampleNote(fx, "a", "Alpha"), older, newer});
    state().toggleTrash();
    QListView* list = page().trash()->list();
    for (int i = 0; i < 40 && focused() != list; ++i) {
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(focused(), list) << nameOf(focused()).toStdString();

    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    ASSERT_EQ(rows->childCount(), 2);
    const AppStrings text = state().strings();
    EXPECT_TRUE(rows->child(0)->text(QAccessible::Name).startsWith("Newer, " + text.deletedDate()));
    EXPECT_TRUE(rows->child(1)->text(QAccessible::Name).endsWith(text.daysLeft(7)));

    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(state().isShowingTrash());
    EXPECT_EQ(state().selectedNoteId(), "o");
    EXPECT_FALSE(stored("o").deletedAt.has_value());
    EXPECT_TRUE(stored("n").deletedAt.has_value());
}

// The window's shortcuts work wherever the focus is in the window: also when the control that had
// it went away and the window itself holds it.
TEST_F(KeyboardTest, ShortcutsWorkWhateverHoldsTheFocusInTheWindow) {
    startOn({sampleNote(fx, "a", "Alpha")});
    app->window().setFocus();
    ASSERT_EQ(focused(), &app->window());
    const std::size_t before = state().notes().size();
    QTest::keyClick(&app->window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(state().notes().size(), before + 1);
}

// The focus goes where the user types next: the title of a new note, the text of a note opened
// from the list in the narrow layout, where the list goes away under it.
TEST_F(KeyboardTest, TheFocusGoesWhereTheUserTypesNext) {
    startOn({sampleNote(fx, "a", "Alpha"), sampleNote(fx, "b", "Beta", 1)});
    page().sidebar()->searchField()->setFocus();
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(nameOf(focused()), "note-title");
    QTest::keyClicks(focused(), "Plan");
    EXPECT_EQ(state().selectedNote()->title, "Plan");

    resizeTo(700);
    state().leaveDetail();
    QListView* list = page().sidebar()->noteList();
    list->setFocus();
    ASSERT_EQ(focused(), list);
    const QModelIndex beta = list->model()->index(2, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(beta).center());
    ASSERT_TRUE(state().isShowingMobileDetail());
    EXPECT_EQ(nameOf(focused()), "note-body");
}

} // namespace
} // namespace notara::test
