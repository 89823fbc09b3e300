/*
 * Tests the sidebar as a pane of its own, without the main window, over a workspace filled with
 * sample notes. Clicks, keys and input method events go to the pane's real widgets; the tests then
 * read the shared state, which holds the search, the filters and the selection, and the list model
 * that follows it. Some tests go the other way, changing the state and looking at the widgets. The
 * pane's buttons for storage, settings and help only emit signals, so those are caught with spies.
 */
#include "ui/sidebar/filter_menu.h"
#include "ui/sidebar/note_list_model.h"
#include "ui/sidebar/note_tile_delegate.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/appearance.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace notara::test {
namespace {

// Fixture that keeps the pane's list and its model at hand. SetUp() already starts a pane with the
// standard notes; a test that needs other notes calls start() again and looks its widgets up
// afterwards.
class SidebarTest : public PaneTest<SidebarPane> {
protected:
    // Newest first: groceries, meeting, trip, idea; "old" sits in the trash.
    void SetUp() override {
        Note trashed = sampleNote(fx, "old", "Old receipts", 0, "paper");
        trashed.deletedAt = fx.clock.now();
        // The number after the title sets the order: a higher one is listed earlier. Folder and
        // tags follow the body, so "meeting" and "idea" share the folder Work, while each tag
        // belongs to a single note.
        start({sampleNote(fx, "groceries", "Groceries", 4, "Buy a plant"),
               sampleNote(fx, "meeting", "Meeting", 3, "Agenda", "Work", {"urgent"}),
               sampleNote(fx, "trip", "Trip", 2, "Pack", "Travel", {"summer"}),
               sampleNote(fx, "idea", "Idea", 1, "", "Work", {"later"}), trashed});
    }

    void start(const std::vector<Note>& notes) {
        startPane(notes, {360, 900});
        // The list and the model belong to the pane, so both are read again after each start.
        list = pane->noteList();
        model = qobject_cast<NoteListModel*>(list->model());
        // The tester follows the model's signals for the rest of the test and aborts at the first
        // inconsistency, such as a row move that does not match the rows. Every test here thus
        // checks the model's bookkeeping as well.
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The note ids in row order, so that comparing them checks both the filter and the sorting.
    QStringList listed() const {
        QStringList result;
        for (int row = 0; row < model->rowCount(); ++row) {
            result.append(model->index(row).data(NoteListModel::NoteIdRole).toString());
        }
        return result;
    }
    void clickRow(int row) {
        // The view lays its items out lazily; without this the rectangle of a row could be missing
        // or out of date.
        list->doItemsLayout();
        const QRect rect = list->visualRect(model->index(row));
        ASSERT_TRUE(rect.isValid());
        // visualRect() is in the viewport's coordinates, so the click has to go to the viewport
        // and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    bool showsEmptyText(const QString& text) {
        // Gives nullptr, and so a false result, when the list does not sit directly in a stacked
        // widget.
        auto* stack = qobject_cast<QStackedWidget*>(list->parentWidget());
        auto* label = child<QLabel>("emptyNotes");
        // The line stands in the page that takes the list's place.
        return stack && stack->currentWidget() != list && stack->currentWidget()->isAncestorOf(label) &&
               label->text() == text;
    }
    // Picks a value from a filter menu's open list, as the user does.
    void choose(FilterMenu* menu, const QString& value) {
        menu->showPopup();
        // Looked up by the filter's value, since the text on display may differ from it, as "All"
        // does from kAllFilter.
        const int row = menu->findData(value);
        ASSERT_GE(row, 0) << value.toStdString();
        QAbstractItemView* popup = menu->view();
        const QRect rect = popup->visualRect(popup->model()->index(row, 0));
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QListView* list = nullptr;
    NoteListModel* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SidebarTest, ListsTheVisibleNotesAndFiltersAsTheUserTypes) {
    EXPECT_EQ(listed(), QStringList({"groceries", "meeting", "trip", "idea"}));
    auto* search = child<QLineEdit>("searchField");
    EXPECT_EQ(search->placeholderText(), "Search");
    // Neither title nor body of the two expected notes contains these letters: they match by their
    // folder, Work, and without regard to case.
    QTest::keyClicks(search, "WOR");
    EXPECT_EQ(state->searchController.text(), "WOR");
    EXPECT_EQ(listed(), QStringList({"meeting", "idea"}));
    QTest::keyClicks(search, "x");
    EXPECT_EQ(listed(), QStringList());
    EXPECT_TRUE(showsEmptyText("No notes to show."));
    // Four key presses for the four characters of "WORx", which brings back the empty search and
    // the full list.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(search, Qt::Key_Backspace);
    }
    EXPECT_EQ(listed(), QStringList({"groceries", "meeting", "trip", "idea"}));
    EXPECT_FALSE(showsEmptyText("No notes to show."));

    // A search text set by the workspace shows in the field.
    state->searchController.setText("trip");
    EXPECT_EQ(search->text(), "trip");
    EXPECT_EQ(listed(), QStringList{"trip"});
}

// The icon is a tool button inside the line edit, so it is looked for among the field's children.
TEST_F(SidebarTest, TheSearchIconIsTheFieldsOwnAndClickingItStartsASearch) {
    auto* search = child<QLineEdit>("searchField");
    const QList<QToolButton*> icons = search->findChildren<QToolButton*>();
    ASSERT_EQ(icons.size(), 1);
    QToolButton* icon = icons.first();
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(icon->text(), "Search");
    // A button that took the focus would pull it out of the field at the very click that is meant
    // to start a search.
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);

    // A widget has the focus only while its window is active, so the pane is activated before the
    // click.
    QApplication::setActiveWindow(pane.get());
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(state->searchController.text(), "");
}

TEST_F(SidebarTest, TheListFollowsTheSyllableAnInputMethodIsComposing) {
    start({sampleNote(fx, "korea", "한국어", 4), sampleNote(fx, "hana", "하나", 3),
           sampleNote(fx, "river", "한강", 2), sampleNote(fx, "plan", "Plan", 1)});
    auto* search = child<QLineEdit>("searchField");
    search->setFocus();
    struct Step {
        QString commit;
        QString preedit;
        QString committedText; // what the line edit holds, without the pre-edit
        QStringList expected;
    };
    // 한국 on a two-set keyboard: 국's first consonant arrives together with the commit of 한.
    const std::vector<Step> steps = {
        {"", "ㅎ", "", {"korea", "hana", "river"}},
        {"", "하", "", {"korea", "hana", "river"}},
        {"", "한", "", {"korea", "hana", "river"}}, // may still become 하나
        {"한", "ㄱ", "한", {"korea", "river"}},
        {"", "구", "한", {"korea"}},
        {"", "국", "한", {"korea"}},
        {"국", "", "한국", {"korea"}},
    };
    for (const Step& step : steps) {
        // The cursor attribute puts a visible cursor behind the syllable, as an input method does
        // while composing.
        QInputMethodEvent event(step.preedit,
                                {{QInputMethodEvent::Cursor, int(step.preedit.size()), 1, QVariant()}});
        // One event can carry both: the committed text goes in first and the new syllable is
        // composed after it. In the fourth step the field then holds "한" while the search sees
        // "한ㄱ", which drops "하나" from the list.
        event.setCommitString(step.commit);
        QApplication::sendEvent(search, &event);
        EXPECT_EQ(search->text(), step.committedText) << step.preedit.toStdString();
        EXPECT_EQ(state->searchController.text(), step.committedText + step.preedit);
        EXPECT_EQ(listed(), step.expected) << step.commit.toStdString() << "|" << step.preedit.toStdString();
    }
    // The last step commits without a new syllable, so no composing range may be left over.
    EXPECT_EQ(state->searchController.value().composing, TextRange{});

    // Committed text compares exactly; composing in the middle of the text leaves it that way.
    QTest::keyClick(search, Qt::Key_Backspace);
    // Backspace turns "한국" into a committed "한". The note "하나", which the same syllable still
    // matched while it was being composed, is not listed now.
    EXPECT_EQ(listed(), QStringList({"korea", "river"}));
    search->setCursorPosition(0);
    // Composed in front of the committed text, the syllable makes the search "대한" with the range 0
    // to 1 composing, and no note matches.
    QInputMethodEvent middle(QStringLiteral("대"), {});
    QApplication::sendEvent(search, &middle);
    EXPECT_EQ(state->searchController.text(), "대한");
    EXPECT_EQ(state->searchController.value().composing, (TextRange{0, 1}));
    EXPECT_EQ(listed(), QStringList());
    // An event with neither commit nor composed text ends the composition, and the search returns
    // to "한".
    QInputMethodEvent cancel;
    QApplication::sendEvent(search, &cancel);
    EXPECT_EQ(listed(), QStringList({"korea", "river"}));
}

TEST_F(SidebarTest, FolderAndTagMenusFilterAndFallBackToAllWhenTheirValueIsGone) {
    auto* folders = child<FilterMenu>("folderMenu");
    auto* tags = child<FilterMenu>("tagMenu");
    EXPECT_EQ(folders->label(), "Folder");
    EXPECT_EQ(tags->label(), "Tag");
    EXPECT_EQ(folders->currentText(), "All");

    choose(folders, "Work");
    EXPECT_EQ(state->selectedFolder(), "Work");
    EXPECT_EQ(listed(), QStringList({"meeting", "idea"}));
    EXPECT_EQ(folders->currentText(), "Work");
    // The two filters work together: Work leaves "meeting" and "idea", and of these only "idea"
    // carries the tag.
    choose(tags, "later");
    EXPECT_EQ(state->selectedTag(), "later");
    EXPECT_EQ(listed(), QStringList{"idea"});

    // The last note of the tag leaves it: the menu shows "all" while the filter stays stored.
    state->selectNote("idea");
    fx.clock.advanceSeconds(60);
    // "idea" was the only note tagged "later", so replacing its tags leaves that value without a
    // note.
    state->tagsEdited("someday");
    EXPECT_EQ(tags->value(), kAllFilter);
    EXPECT_EQ(tags->currentText(), "All");
    EXPECT_EQ(state->selectedTag(), "later");
}

// Selecting must not touch the store: the stored rows are compared before and after. Row 2,
// counted from zero, is "trip".
TEST_F(SidebarTest, ClickingATileSelectsItsNoteWithoutSaving) {
    const std::vector<Json> before = storedPayloads(fx);
    clickRow(2);
    EXPECT_EQ(state->selectedNoteId(), QString("trip"));
    EXPECT_TRUE(model->index(2).data(NoteListModel::SelectedRole).toBool());
    EXPECT_FALSE(model->index(0).data(NoteListModel::SelectedRole).toBool());
    EXPECT_EQ(storedPayloads(fx), before);
}

TEST_F(SidebarTest, TheTrashToggleSwapsTheListAndItsIcon) {
    auto* toggle = child<QToolButton>("trashToggle");
    EXPECT_EQ(toggle->toolTip(), "Trash");
    // QIcon has no comparison by content, so both icons are drawn at the same size and their
    // pixels compared.
    const auto iconImage = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage(); };
    const QColor tonal = themes.theme().color(&ColorScheme::onSecondaryContainer);
    EXPECT_EQ(iconImage(toggle->icon()), iconImage(materialIcon(icons::trash, tonal, 20)));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(state->isShowingTrash());
    EXPECT_EQ(listed(), QStringList{"old"});
    EXPECT_EQ(iconImage(toggle->icon()), iconImage(materialIcon(icons::note, tonal, 20)));
    // Trashed notes are handled in the trash view, not here.
    clickRow(0);
    // A click on a trashed note selects nothing in this state, and its tile is not drawn as
    // selected either.
    EXPECT_EQ(state->selectedNoteId(), std::nullopt);
    EXPECT_FALSE(model->index(0).data(NoteListModel::SelectedRole).toBool());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(listed(), QStringList({"groceries", "meeting", "trip", "idea"}));
    EXPECT_EQ(state->selectedNoteId(), QString("groceries"));
    EXPECT_EQ(iconImage(toggle->icon()), iconImage(materialIcon(icons::trash, tonal, 20)));
}

TEST_F(SidebarTest, EmptyStoresAndEmptyTrashSayWhyTheListIsEmpty) {
    // Replaces the notes from SetUp(), including the trashed one, which would otherwise keep the
    // trash from being empty.
    start({});
    EXPECT_TRUE(showsEmptyText("No notes to show."));
    state->toggleTrash();
    EXPECT_TRUE(showsEmptyText("Trash is empty."));
}

TEST_F(SidebarTest, UpAndDownMoveTheSelectionThroughTheList) {
    list->setFocus();
    state->selectNote("meeting");
    struct Case {
        Qt::Key key;
        QString expected;
    };
    // The repeated keys at both ends check that the selection stops there and does not wrap round.
    const std::vector<Case> cases = {
        {Qt::Key_Down, "trip"},  {Qt::Key_Down, "idea"},    {Qt::Key_Down, "idea"},    {Qt::Key_Up, "trip"},
        {Qt::Key_Up, "meeting"}, {Qt::Key_Up, "groceries"}, {Qt::Key_Up, "groceries"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(list, c.key);
        EXPECT_EQ(state->selectedNoteId(), c.expected);
    }
}

TEST_F(SidebarTest, TheSelectedNoteIsScrolledIntoView) {
    std::vector<Note> notes;
    for (int i = 0; i < 60; ++i) {
        // The falling number makes the row equal to the id, so note "50" stands far below the
        // first screenful.
        notes.push_back(sampleNote(fx, QString::number(i), QStringLiteral("Note %1").arg(i), 100 - i));
    }
    start(notes);
    list->doItemsLayout();
    state->selectNote("50");
    const QRect rect = list->visualRect(model->index(*model->rowOfNote("50")));
    // Without this, a list that fitted into the viewport as a whole would pass the test without
    // any scrolling.
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list->viewport()->rect().contains(rect)) << rect.y();
}

// The spies count what the model reports. A reset must not occur at all, because a view answers it
// by dropping its scroll position and laying everything out again.
TEST_F(SidebarTest, EditsReachTheListAsOneRowOrOneMove) {
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    // "groceries" is already first: typing into it repaints its row only.
    state->selectNote("groceries");
    // Selecting a note can report changed rows too, so counting starts after it.
    changed.clear();
    fx.clock.advanceSeconds(3600);
    state->bodyController.setValue(TextEditingValue{"Buy a plant pot", {}, {}});
    state->bodyEdited();
    ASSERT_EQ(changed.size(), 1);
    // The first two arguments of dataChanged are the first and last index of the range; both on
    // row 0 means that this row alone is repainted.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 0);
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(reset.size(), 0);

    // An edit of the last note lifts it to the top: one move.
    state->selectNote("idea");
    changed.clear();
    // The clock has to move on so that this edit gets a later time than the other notes and sorts
    // first.
    fx.clock.advanceSeconds(60);
    state->bodyController.setValue(TextEditingValue{"Write it down", {}, {}});
    state->bodyEdited();
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(listed(), QStringList({"idea", "groceries", "meeting", "trip"}));
    // The lookup by id must follow the move as well: "idea" goes from row 3 to 0, and "trip" is
    // pushed from row 2 to 3.
    EXPECT_EQ(*model->rowOfNote("idea"), 0);
    EXPECT_EQ(*model->rowOfNote("trip"), 3);
}

// An edit repaints its tile without laying the list out again, unless the tile grows: then the
// tiles below it move down by as much.
TEST_F(SidebarTest, ATileThatGrowsMovesTheTilesBelowIt) {
    // The edited note is already first, so its tile keeps its place and any shift below it comes
    // from its height alone.
    state->selectNote("groceries");
    list->doItemsLayout();
    const QRect first = list->visualRect(model->index(0));
    const QRect second = list->visualRect(model->index(1));

    fx.clock.advanceSeconds(3600);
    state->bodyController.setValue(TextEditingValue{"Milk", {}, {}});
    state->bodyEdited();
    // Lets a layout that was put off until the event loop runs take place before the rectangles
    // are compared.
    QApplication::processEvents();
    EXPECT_EQ(list->visualRect(model->index(0)), first);
    EXPECT_EQ(list->visualRect(model->index(1)), second);

    state->bodyController.setValue(TextEditingValue{
        QStringLiteral("Milk, bread and a plant pot for the window sill. ").repeated(6), {}, {}});
    state->bodyEdited();
    state->tagsEdited("home, errands, weekend, shopping, garden, kitchen, later, urgent");
    QApplication::processEvents();
    const int growth = list->visualRect(model->index(0)).height() - first.height();
    EXPECT_GT(growth, 0);
    // If the first tile grows by 40 pixels, for example, the second must start exactly 40 pixels
    // lower, without a gap or an overlap.
    EXPECT_EQ(list->visualRect(model->index(1)).top(), second.top() + growth);
}

TEST_F(SidebarTest, HeaderButtonsCreateANoteOrAskTheWindowForADialog) {
    auto* create = child<QToolButton>("newNoteButton");
    EXPECT_EQ(create->toolTip(), "New note");
    const std::size_t before = state->notes().size();
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(state->notes().size(), before + 1);
    // The four listed notes and the new one; the trashed note does not appear in the list.
    EXPECT_EQ(model->rowCount(), 5);

    struct Case {
        const char* button;
        QString tooltip;
        // A pointer to the signal itself, so one loop can attach a spy for each button's own
        // signal.
        void (SidebarPane::*signal)();
    };
    const std::vector<Case> cases = {
        {"storageButton", "Storage location", &SidebarPane::storageRequested},
        {"settingsButton", "Settings", &SidebarPane::settingsRequested},
        {"helpButton", "Help", &SidebarPane::helpRequested},
    };
    for (const Case& c : cases) {
        QSignalSpy spy(pane.get(), c.signal);
        auto* button = child<QToolButton>(c.button);
        EXPECT_EQ(button->toolTip(), c.tooltip);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(spy.size(), 1) << c.button;
    }
    EXPECT_EQ(child<QLabel>("storagePath")->toolTip(),
              QDir::toNativeSeparators(state->storageDirectoryPath()));
}

TEST_F(SidebarTest, TheStorageLineShowsTheFolderTheNotesMovedTo) {
    const QString moved = fx.dir.file("moved");
    // The fixture's dialogs answer the storage prompt from this queue, so the answer has to be
    // there before the prompt opens.
    fx.dialogs.storageAnswers.push_back(moved);
    state->openStorageSettings();
    ASSERT_EQ(state->storageDirectoryPath(), moved);
    auto* line = child<QLabel>("storagePath");
    // Shown the way the system writes paths: on Windows with backslashes only, although the folder
    // is kept with "/" joins.
    const QString shown = QDir::toNativeSeparators(moved);
    EXPECT_EQ(line->toolTip(), shown);
    // The line may be shortened to fit and then ends in an ellipsis. Without its last character,
    // what is left must be the start of the full path, which also holds when nothing was cut off.
    EXPECT_TRUE(shown.startsWith(line->text().chopped(1))) << line->text().toStdString();
    if (QDir::separator() == u'\\') {
        EXPECT_FALSE(line->toolTip().contains(u'/')) << line->toolTip().toStdString();
    }
}

// Calls the tile's colour function directly, without a pane. A selected tile ignores the note's
// colours and takes the surface; the others take the light or the dark note colour, made
// translucent by a different amount in each theme.
TEST(NoteTileColour, SelectedIsTheSurfaceOthersTheNoteColourAtTheThemeOpacity) {
    WorkspaceFixture fx;
    Note note = sampleNote(fx, "n", "Title");
    note.colorValue = 0xFFFFD6E0;
    note.darkColorValue = 0xFF1F2A44;
    struct Case {
        bool dark;
        bool selected;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {false, true, argbColor(Theme::light().scheme.surface)},
        {true, true, argbColor(Theme::dark().scheme.surface)},
        {false, false, withOpacity(argbColor(note.colorValue), 0.72)},
        {true, false, withOpacity(argbColor(note.darkColorValue), 0.78)},
    };
    for (const Case& c : cases) {
        const QColor colour = tileBackground(note, c.selected, Theme::forBrightness(c.dark));
        EXPECT_EQ(colour.rgb(), c.expected.rgb()) << c.dark << c.selected;
        // rgb() leaves the opacity out, so it is compared separately. The tolerance allows for
        // rounding: 0.72 kept in eight bits becomes 184/255, about 0.7216.
        EXPECT_NEAR(colour.alphaF(), c.expected.alphaF(), 0.002) << c.dark << c.selected;
    }
}

} // namespace
} // namespace notara::test
