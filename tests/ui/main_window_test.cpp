#include "window_fixture.h"

#include "ui/dialogs/modal_dialogs.h"
#include "ui/editor/checklist_view.h"
#include "ui/editor/editor_pane.h"
#include "ui/main_window.h"
#include "ui/message_bar.h"
#include "ui/notara_app.h"
#include "ui/sidebar/note_list_model.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/status_screens.h"
#include "ui/theme/appearance.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_controller.h"
#include "ui/trash/trash_card_delegate.h"
#include "ui/trash/trash_view.h"
#include "ui/workspace_page.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace notara::test {
namespace {

TEST_F(WindowTest, ShortcutsMatchOnlyTheirOneModifierAndRepeat) {
    start({sampleNote(fx, "a", "Alpha")});
    ASSERT_EQ(app->window().currentScreen(), &page());
    const std::size_t before = state().notes().size();
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&page(), Qt::Key_N, Qt::MetaModifier);
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(state().notes().size(), before + 2);
    // A held key: the repeated press creates one more note.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &page(), &repeat);
    EXPECT_EQ(state().notes().size(), before + 3);
    EXPECT_EQ(storedPayloads(fx).size(), before + 3);

    // A click on an empty part of the sidebar takes the focus from the title field, and the
    // shortcuts still work from there.
    auto* title = find<QLineEdit>("note-title");
    title->setFocus();
    ASSERT_TRUE(state().titleFocusNode.hasFocus());
    QWidget* sidebar = page().sidebar();
    QTest::mouseClick(sidebar, Qt::LeftButton, {}, QPoint(sidebar->width() / 2, sidebar->height() - 4));
    EXPECT_FALSE(title->hasFocus());
    EXPECT_FALSE(state().titleFocusNode.hasFocus());
    const std::size_t count = state().notes().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(state().notes().size(), count + 1);

    // Control+F leaves the trash and puts the focus in the search field, keeping its text.
    state().searchController.setText("alp");
    state().toggleTrash();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(state().isShowingTrash());
    EXPECT_EQ(QApplication::focusWidget(), find("searchField"));
    EXPECT_EQ(state().searchController.text(), "alp");
}

TEST_F(WindowTest, CreateTypeAndDeleteThroughTheWindow) {
    start({sampleNote(fx, "a", "Alpha")});
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
    auto* title = find<QLineEdit>("note-title");
    ASSERT_NE(title, nullptr);
    title->setFocus();
    QTest::keyClicks(title, "Groceries");
    QWidget* body = find("note-body");
    ASSERT_NE(body, nullptr);
    body->setFocus();
    QTest::keyClicks(body, "milk");
    const QString id = *state().selectedNoteId();
    const auto stored = [&] {
        for (const Json& payload : storedPayloads(fx)) {
            if (toQString(payload["id"].get<std::string>()) == id) {
                return payload;
            }
        }
        return Json();
    };
    EXPECT_EQ(stored()["title"], "Groceries");
    EXPECT_EQ(stored()["body"], "milk");

    // Cancelling the confirmation keeps the note; confirming moves it to the trash.
    answerNextDialog("cancelButton");
    state().deleteSelectedNote();
    EXPECT_TRUE(stored()["deletedAt"].is_null());
    answerNextDialog("confirmButton");
    state().deleteSelectedNote();
    EXPECT_FALSE(stored()["deletedAt"].is_null());

    // The trash view restores it into the editor, and empties after a second confirmation.
    state().toggleTrash();
    auto* trash = page().trash();
    ASSERT_TRUE(trash->isVisible());
    QListView* list = trash->list();
    ASSERT_EQ(list->model()->rowCount(), 1);
    // A click beside the card's button restores nothing; one on it restores the note.
    const QRect card = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(30, 20));
    EXPECT_TRUE(state().isShowingTrash());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, trash->cards()->restoreButtonRect(card).center());
    EXPECT_FALSE(state().isShowingTrash());
    EXPECT_EQ(state().selectedNoteId(), id);
    EXPECT_TRUE(stored()["deletedAt"].is_null());

    answerNextDialog("confirmButton");
    state().deleteSelectedNote();
    state().toggleTrash();
    auto* empty = find<QPushButton>("emptyTrashButton");
    ASSERT_TRUE(empty->isEnabled());
    answerNextDialog("confirmButton");
    QTest::mouseClick(empty, Qt::LeftButton);
    EXPECT_TRUE(stored().is_null());
    EXPECT_FALSE(empty->isEnabled());
    EXPECT_TRUE(find<QLabel>("noTrashNotes")->isVisible());
}

// The checklist's boxes are drawn in the theme's colours, in light and in dark: an outline when off,
// the accent with a tick in its on-colour when on; the box grows with the font.
TEST_F(WindowTest, ChecklistBoxesAreDrawnInTheThemesColours) {
    Note note = sampleNote(fx, "a", "Alpha");
    note.checklistItems = {ChecklistItem{"1", "milk", true}, ChecklistItem{"2", "bread", false}};
    start({note});
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        appearance_->setDark(dark);
        QApplication::processEvents();
        const Theme& theme = app->theme().theme();
        const QList<ChecklistCheckBox*> boxes = find("checklist")->findChildren<ChecklistCheckBox*>();
        ASSERT_EQ(boxes.size(), 2);
        for (ChecklistCheckBox* box : boxes) {
            const QImage image = box->grab().toImage();
            const QRect square = box->boxRect();
            ASSERT_GE(square.width(), 16);
            if (box->isChecked()) {
                EXPECT_TRUE(near(image.pixelColor(square.center()), theme.color(&ColorScheme::primary)));
                bool tick = false;
                for (int x = square.left(); x <= square.right() && !tick; ++x) {
                    for (int y = square.top(); y <= square.bottom() && !tick; ++y) {
                        tick = near(image.pixelColor(x, y), theme.color(&ColorScheme::onPrimary));
                    }
                }
                EXPECT_TRUE(tick);
            } else {
                EXPECT_TRUE(near(image.pixelColor(square.left() + 1, square.center().y()),
                                 theme.color(&ColorScheme::onSurfaceVariant)));
                EXPECT_FALSE(
                    near(image.pixelColor(square.center()), theme.color(&ColorScheme::onSurfaceVariant)));
            }
        }
    }
}

TEST_F(WindowTest, TheLayoutSwitchesAt820AndTheNarrowLayoutShowsOnePane) {
    start({sampleNote(fx, "a", "Alpha"), sampleNote(fx, "b", "Beta", 1)});
    SidebarPane* sidebar = page().sidebar();
    QWidget* header = find("mobileHeader");

    resizeTo(820);
    EXPECT_FALSE(page().isNarrow());
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_EQ(sidebar->width(), 360);
    EXPECT_FALSE(header->isVisible());

    resizeTo(819);
    EXPECT_TRUE(page().isNarrow());
    // Loading selected a note but opened no detail pane: the list comes first.
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_FALSE(header->isVisible());

    state().selectNote("a");
    QApplication::processEvents();
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(find<QLabel>("mobileTitle")->text(), "Notara");
    QTest::mouseClick(find<QToolButton>("backButton"), Qt::LeftButton);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_EQ(state().selectedNoteId(), QString("a"));

    state().toggleTrash();
    EXPECT_EQ(find<QLabel>("mobileTitle")->text(), "Trash");
    EXPECT_TRUE(page().trash()->isVisible());
    QTest::mouseClick(find<QToolButton>("backButton"), Qt::LeftButton);
    EXPECT_FALSE(state().isShowingTrash());

    // Widening while the editor is open shows both panes; narrowing again shows the editor alone.
    state().selectNote("b");
    resizeTo(900);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_TRUE(page().editor()->isVisible());
    resizeTo(700);
    EXPECT_FALSE(sidebar->isVisible());
    EXPECT_TRUE(page().editor()->isVisible());
}

// The window's style sheet sizes every tool button as a round 40-pixel button; the search field's
// own icon is one too, and must keep the small size the field gives it.
TEST_F(WindowTest, TheSearchIconSitsInsideItsFieldBeforeTheText) {
    start({sampleNote(fx, "a", "Alpha")});
    auto* search = find<QLineEdit>("searchField");
    const QList<QToolButton*> icons = search->findChildren<QToolButton*>();
    ASSERT_EQ(icons.size(), 1);
    const QRect icon = icons.first()->geometry();
    EXPECT_TRUE(search->rect().contains(icon)) << icon.height() << " in " << search->height();
    EXPECT_LE(std::abs(icon.center().y() - search->rect().center().y()), 1);
    // The text starts after the icon.
    search->setCursorPosition(0);
    EXPECT_GT(search->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), icon.right());
}

// Searching and filtering rebuild the list; the note being read stays where the user scrolled it.
TEST_F(WindowTest, TheEditorKeepsItsScrollPositionThroughSearchAndFilters) {
    QStringList lines;
    for (int i = 0; i < 200; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    start({sampleNote(fx, "a", "Alpha", 2, lines.join(u'\n'), "Work"), sampleNote(fx, "b", "Beta", 1)});
    state().selectNote("a");
    QApplication::processEvents();
    QScrollBar* bar = page().editor()->scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1000);
    bar->setValue(900);

    QTest::keyClicks(find<QLineEdit>("searchField"), "alp");
    EXPECT_EQ(state().visibleNotes().size(), 1u);
    EXPECT_EQ(bar->value(), 900);
    state().setSelectedFolder("Work");
    EXPECT_EQ(bar->value(), 900);

    // Another note starts at its top.
    state().setSelectedFolder(kAllFilter);
    state().searchController.setText(QString());
    state().selectNote("b");
    state().selectNote("a");
    EXPECT_EQ(bar->value(), 0);
}

// A tile's height depends on the list's width: switching layouts, which changes only the width, and a
// trip through the trash leave every row exactly as tall as its tile, with no gap between them.
TEST_F(WindowTest, TilesKeepTheirHeightsThroughLayoutSwitchesAndTheTrash) {
    std::vector<Note> notes;
    for (int i = 0; i < 6; ++i) {
        notes.push_back(sampleNote(fx, QString::number(i), QStringLiteral("Note %1").arg(i), i,
                                   "Buy bread, milk, eggs and a plant for the kitchen window"));
    }
    start(notes);
    QListView* list = page().sidebar()->noteList();
    const auto expectFitted = [&](const char* step) {
        SCOPED_TRACE(step);
        QApplication::processEvents();
        QApplication::processEvents();
        QStyleOptionViewItem option;
        option.widget = list;
        int top = list->visualRect(list->model()->index(0, 0)).top();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect rect = list->visualRect(index);
            EXPECT_EQ(rect.top(), top) << row;
            EXPECT_EQ(rect.height(), list->itemDelegate()->sizeHint(option, index).height()) << row;
            top = rect.bottom() + 1;
        }
    };
    resizeTo(700);
    expectFitted("narrow");
    resizeTo(1200);
    expectFitted("wide");
    state().toggleTrash();
    state().toggleTrash();
    resizeTo(760);
    expectFitted("narrow after the trash");
    resizeTo(1000);
    expectFitted("wide after the trash");
}

// A long store's list is drawn with its first screen of tiles before every tile has been measured;
// the other rows join once it has been drawn, each at its measured height, and an edit that moves
// a row before then still reaches the view as one consistent change.
TEST_F(WindowTest, ALongListIsDrawnBeforeItsRestIsMeasured) {
    constexpr int kNotes = 300;
    std::vector<Note> notes;
    for (int i = 0; i < kNotes; ++i) {
        notes.push_back(sampleNote(
            fx, QString::number(i), QStringLiteral("Note %1").arg(i), kNotes - i,
            i % 3 == 0 ? QStringLiteral("Buy bread, milk, eggs and a plant for the kitchen") : ""));
    }
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    for (const bool editFirst : {false, true}) {
        SCOPED_TRACE(editFirst);
        create(notes, settings);
        app->window().show();
        state().loadNotes();
        QListView* list = page().sidebar()->noteList();
        auto tester = std::make_unique<QAbstractItemModelTester>(
            list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_GT(list->model()->rowCount(), 0);
        EXPECT_LT(list->model()->rowCount(), kNotes);
        if (editFirst) {
            // The note in row 20 goes to the top.
            state().selectNote("20");
            fx.clock.advanceSeconds(24 * 3600);
            state().bodyController.setValue(TextEditingValue{"Moved up", {}, {}});
            state().bodyEdited();
            ASSERT_EQ(list->model()->rowCount(), kNotes);
            EXPECT_EQ(list->model()->index(0, 0).data(NoteListModel::NoteIdRole).toString(), "20");
            EXPECT_EQ(list->model()->index(20, 0).data(NoteListModel::NoteIdRole).toString(), "19");
            EXPECT_EQ(list->model()->index(kNotes - 1, 0).data(NoteListModel::NoteIdRole).toString(), "299");
            tester.reset();
            app.reset();
            continue;
        } else {
            // The list's paint, then what it left for the event loop: well before the moment the
            // rows would join anyway.
            app->window().repaint();
            QApplication::processEvents();
            QApplication::processEvents();
        }
        ASSERT_EQ(list->model()->rowCount(), kNotes);
        QApplication::processEvents();
        QStyleOptionViewItem option;
        option.widget = list;
        int top = list->visualRect(list->model()->index(0, 0)).top();
        for (int row = 0; row < kNotes; ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect rect = list->visualRect(index);
            ASSERT_EQ(rect.top(), top) << row;
            ASSERT_EQ(rect.height(), list->itemDelegate()->sizeHint(option, index).height()) << row;
            top = rect.bottom() + 1;
        }
        EXPECT_EQ(list->verticalScrollBar()->maximum() + list->viewport()->height(),
                  top - list->visualRect(list->model()->index(0, 0)).top());
        // A search that keeps a long list shows it the same way.
        state().searchController.setValue(TextEditingValue{"note", {}, {}});
        EXPECT_LT(list->model()->rowCount(), kNotes);
        app->window().repaint();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(list->model()->rowCount(), kNotes);
        tester.reset();
        app.reset();
    }
}

TEST_F(WindowTest, ClickingATileShowsItsNoteWithoutSavingAnything) {
    start({sampleNote(fx, "a", "Alpha", 3), sampleNote(fx, "b", "Beta", 2), sampleNote(fx, "c", "Gamma", 1)});
    const std::vector<Json> stored = storedPayloads(fx);
    QListView* list = page().sidebar()->noteList();
    for (const int row : {2, 1, 2, 0}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        EXPECT_EQ(state().selectedNoteId(), state().notes()[state().visibleNotes()[std::size_t(row)]].id)
            << row;
        EXPECT_EQ(find<QLineEdit>("note-title")->text(), state().selectedNote()->title);
    }
    EXPECT_EQ(storedPayloads(fx), stored);
}

TEST_F(WindowTest, TheStoredLanguageLabelsTheWholeWindow) {
    start({sampleNote(fx, "a", "메모")}, "ko");
    const AppStrings korean(QStringLiteral("ko"));
    EXPECT_EQ(find<QLineEdit>("searchField")->placeholderText(), korean.search());
    QTest::keyClick(&page(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(state().selectedNote()->folder, "개인");
    resizeTo(700);
    state().toggleTrash();
    EXPECT_EQ(find<QLabel>("mobileTitle")->text(), "휴지통");
    EXPECT_EQ(find<QToolButton>("backButton")->toolTip(), "전체");
}

TEST_F(WindowTest, MessagesWaitTheirTurnAndDialogsNeverStack) {
    start({sampleNote(fx, "a", "Alpha")});
    MessageBar* bar = page().messageBar();
    bar->post("one");
    bar->post("two");
    bar->post("two");
    EXPECT_EQ(bar->current(), "one");
    EXPECT_EQ(bar->waiting(), QStringList({"two", "two"}));
    bar->finishCurrent();
    EXPECT_EQ(bar->current(), "two");
    bar->finishCurrent();
    EXPECT_EQ(bar->current(), "two");
    bar->finishCurrent();
    EXPECT_EQ(bar->current(), QString());

    // A second question asked while the first is open waits until the first has closed.
    QStringList order;
    int opened = 0;
    QObject::connect(&app->dialogs(), &ModalDialogs::dialogOpened, [&](QDialog* dialog) {
        ++opened;
        const int which = opened;
        order.append(QStringLiteral("open %1").arg(which));
        if (which == 1) {
            QTimer::singleShot(0, dialog, [&, dialog] {
                // While the first is open, the second is asked.
                const bool second = app->dialogs().confirm(ConfirmRequest{"Second", "", "No", "Yes"});
                order.append(QStringLiteral("second answered %1").arg(second));
                Q_UNUSED(dialog);
            });
            QTimer::singleShot(0, dialog, [&, dialog] {
                order.append("close 1");
                dialog->reject();
            });
        } else {
            QTimer::singleShot(0, dialog, [&, dialog] {
                order.append("close 2");
                dialog->accept();
            });
        }
    });
    const bool first = app->dialogs().confirm(ConfirmRequest{"First", "", "No", "Yes"});
    QApplication::processEvents();
    EXPECT_FALSE(first);
    EXPECT_EQ(order, QStringList({"open 1", "close 1", "open 2", "close 2", "second answered 1"}));
}

TEST_F(WindowTest, TheThemeFollowsTheSystemAppearanceWhileRunning) {
    start({sampleNote(fx, "a", "Alpha")});
    EXPECT_FALSE(app->theme().isDark());
    const QString lightSheet = app->window().styleSheet();
    appearance_->setDark(true);
    QApplication::processEvents();
    EXPECT_TRUE(app->theme().isDark());
    EXPECT_NE(app->window().styleSheet(), lightSheet);
    appearance_->setDark(false);
    EXPECT_EQ(app->window().styleSheet(), lightSheet);
}

// The workspace's text follows the settings' size, the other screens keep the theme's own; the
// workspace carries a sheet of its own only where the two differ.
TEST_F(WindowTest, OnlyTheWorkspaceFollowsTheFontSizeOfTheSettings) {
    for (const double fontSize : {kDefaultFontSize, 24.0, kDefaultFontSize}) {
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        settings.fontSize = fontSize;
        startWith({sampleNote(fx, "a", "Alpha")}, settings);
        auto* search = find<QLineEdit>("searchField");
        auto* loadError = find<QLabel>("loadError");
        ASSERT_NE(search, nullptr);
        ASSERT_NE(loadError, nullptr);
        loadError->ensurePolished();
        EXPECT_EQ(search->font().pixelSize(), int(std::lround(14 * appFontScale(settings)))) << fontSize;
        EXPECT_EQ(loadError->font().pixelSize(), int(std::lround(14 * appFontScale(AppSettings()))))
            << fontSize;
        EXPECT_EQ(page().styleSheet().isEmpty(), fontSize == kDefaultFontSize) << fontSize;
        // A change of theme reaches the workspace through whichever sheet it draws with.
        appearance_->setDark(true);
        QApplication::processEvents();
        EXPECT_EQ(search->font().pixelSize(), int(std::lround(14 * appFontScale(settings)))) << fontSize;
        EXPECT_EQ(search->palette().color(QPalette::Text), app->theme().theme().text) << fontSize;
    }
}

// The editor's sizes and weights come from the window's sheet (or the workspace's, where the settings
// have their own text size); the editor carries no sheet of its own to polish its widgets again.
TEST_F(WindowTest, TheEditorIsDressedByTheWindowsSheet) {
    for (const double fontSize : {kDefaultFontSize, 24.0}) {
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        settings.fontSize = fontSize;
        startWith({sampleNote(fx, "a", "Alpha")}, settings);
        EXPECT_TRUE(page().editor()->styleSheet().isEmpty()) << fontSize;
        auto* title = find<QLineEdit>("note-title");
        auto* body = find<QWidget>("note-body");
        auto* status = find<QLabel>("editorStatus");
        ASSERT_TRUE(title != nullptr && body != nullptr && status != nullptr);
        EXPECT_EQ(title->font().pixelSize(), sizedFont(settings, scaledFont(settings, 30)).pixelSize())
            << fontSize;
        EXPECT_EQ(title->font().weight(), QFont::ExtraBold) << fontSize;
        EXPECT_EQ(body->font().pixelSize(), sizedFont(settings, appFontSize(settings)).pixelSize())
            << fontSize;
        EXPECT_EQ(status->font().weight(), QFont::Normal) << fontSize;
        // The search field beside it keeps the general rule.
        EXPECT_EQ(find<QLineEdit>("searchField")->font().weight(), QFont::Normal) << fontSize;
    }
}

// Started the way the program starts: the window is drawn with its loading screen before the load
// holds the event loop, then the notes arrive.
TEST_F(WindowTest, StartingDrawsTheLoadingScreenBeforeLoading) {
    AppSettings settings;
    settings.hasCompletedOnboarding = true;
    create({sampleNote(fx, "a", "Alpha")}, settings);
    PaintCounter loadingPaints(find("loadingScreen"));
    int paintsBeforeLoad = -1;
    QObject::connect(&state(), &NotesHomePageState::notesReplaced, &state(), [&] {
        paintsBeforeLoad = paintsBeforeLoad < 0 ? loadingPaints.count : paintsBeforeLoad;
    });
    app->start();
    EXPECT_TRUE(state().isLoading());
    QTRY_VERIFY(!state().isLoading());
    EXPECT_GT(paintsBeforeLoad, 0);
    QTRY_COMPARE(app->window().currentScreen(), static_cast<QWidget*>(&page()));
    EXPECT_EQ(state().notes().size(), 1u);
}

TEST_F(WindowTest, ADamagedStoreShowsOnlyTheErrorScreen) {
    fx.dir.writeFile("base/Notara/notara.sqlite3", "not a database");
    start();
    ASSERT_NE(app->window().currentScreen(), &page());
    EXPECT_EQ(find<QLabel>("loadError")->text(),
              "Unable to open storage. Existing files were not changed. Keep a backup and choose another "
              "storage folder or retry.");
    EXPECT_EQ(find<QPushButton>("retryButton")->text(), "Retry");
    QTest::keyClick(&app->window(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(state().notes().empty());

    // Retry after the folder was repaired reaches the workspace.
    QFile::remove(fx.dir.file("base/Notara/notara.sqlite3"));
    QTest::mouseClick(find<QPushButton>("retryButton"), Qt::LeftButton);
    EXPECT_EQ(app->window().currentScreen(), &page());
}

} // namespace
} // namespace notara::test
