#include "window_fixture.h"

#include "ui/editor/editor_pane.h"
#include "ui/message_bar.h"
#include "ui/reload_bar.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// The page must be an ancestor of the widget, as mapTo() requires. The result can then be compared
// with the message bar's geometry.
QRect rectOnPage(const QWidget& widget, const QWidget& page) {
    return {widget.mapTo(&page, QPoint(0, 0)), widget.size()};
}

TEST_F(WindowTest, AFailedSaveSaysWhyBesideTheStatusLineAndClosingAsksFirst) {
    start({sampleNote(fx, "a", "Alpha", 0, "Short body")});
    {
        // The database breaks under the running program.
        QFile file(fx.appFolder() + "/notara.sqlite3");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(QByteArray(100, 'x')), 100);
    }
    auto* edit = find<QTextEdit>("note-body");
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "z");
    ASSERT_EQ(state().lastSaveFailure(), SaveFailure::damaged);

    // The window just tall enough for the whole note, so its status line sits at the bottom edge,
    // where the message bar floats.
    QLabel* status = page().editor()->statusLine();
    const int spare = page().height() - rectOnPage(*status, page()).bottom() - 30;
    app->window().resize(app->window().width(), app->window().height() - spare);
    QApplication::processEvents();
    MessageBar* bar = page().messageBar();
    EXPECT_TRUE(bar->current().startsWith("Could not save notes: the note database is damaged. The unsaved "
                                          "notes are kept in a recovery copy: "));
    EXPECT_TRUE(status->text().startsWith("Save failed"));
    const QRect line = rectOnPage(*status, page());
    ASSERT_GT(line.bottom(), page().height() - bar->height() - 16); // where the bar would sit
    EXPECT_FALSE(bar->geometry().intersects(line));
    EXPECT_TRUE(page().rect().contains(bar->geometry()));

    // Control+S is the user asking: each press answers with the reason, though the run of failures
    // was announced already.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bar->waiting(), QStringList(2, bar->current()));

    // Closing asks; Cancel keeps the window and the edits.
    QStringList labels;
    onNextDialog([&labels](QDialog* dialog) {
        for (const char* name : {"cancelButton", "keepCopyButton", "saveAgainButton"}) {
            labels.append(dialog->findChild<QPushButton*>(name)->text());
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    });
    app->window().close();
    EXPECT_EQ(labels, QStringList({"Cancel", "Keep recovery copy and close", "Save again"}));
    EXPECT_TRUE(app->window().isVisible());

    QTest::keyClicks(edit, "!");
    answerNextDialog("keepCopyButton");
    app->window().close();
    EXPECT_FALSE(app->window().isVisible());
    const QStringList copies = QDir(fx.appFolder() + "/recovery").entryList({"unsaved-*.json"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(fx.appFolder() + "/recovery/" + copies.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("Short bodyz!"));
}

// Another copy saves while this one is being typed in: the reload is offered in a bar, and every
// key typed meanwhile reaches the note, the recovery copy and, after the reload, the database.
TEST_F(WindowTest, TheReloadOfferNeverTakesTheKeysBeingTyped) {
    start({sampleNote(fx, "a", "Alpha", 0, "One"), sampleNote(fx, "b", "Beta", 0, "Theirs")});
    ASSERT_EQ(
        QProcess::execute(QStringLiteral(NOTARA_OTHER_COPY), {fx.appFolder(), "title", "b", "Changed there"}),
        0);
    auto* edit = find<QTextEdit>("note-body");
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    EXPECT_EQ(page().reloadBar(), nullptr); // made only when first offered
    for (const QChar key : QStringLiteral(" two three four")) {
        QTest::keyClick(edit, key.toLatin1());
        // The frames between keys, where a question used to open.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    EXPECT_EQ(state().lastSaveFailure(), SaveFailure::anotherCopy);
    ReloadBar* bar = page().reloadBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->toPlainText(), "One two three four");
    QFile copy(*state().unsavedNotesCopy());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("One two three four"));

    // Later puts it away and gives the keys back; Control+S, the user asking, offers it again.
    QTest::mouseClick(bar->laterButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(page().messageBar()->waiting().last().startsWith("Could not save notes: another open copy"));

    QTest::mouseClick(bar->reloadButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(state().lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "a")->body, "One two three four");
    EXPECT_EQ(storedNote(fx, "b")->title, "Changed there");
    // The click left the keys where they were, and typing goes on being saved.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " five");
    EXPECT_TRUE(state().lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "a")->body, "One two three four five");
}

TEST_F(WindowTest, TheStorageErrorMessageGetsEveryLineItNeeds) {
    for (const char* locale : {"en_US", "ko_KR"}) {
        fx.localeName = QString::fromLatin1(locale);
        fx.dir.writeFile("base/Notara/notara.sqlite3", "not a database");
        app.reset();
        start();
        ASSERT_NE(app->window().currentScreen(), &page());
        auto* message = find<QLabel>("loadError");
        EXPECT_EQ(message->text(), state().strings().storageOpenFailed());
        for (const double fontSize : {kNeutralFontSize, kMaxScaledFont}) {
            AppSettings settings;
            settings.fontSize = fontSize;
            app->window().setStyleSheet(styleSheet(app->theme().theme(), settings));
            for (const int width : {1200, 420}) {
                app->window().resize(width, 800);
                QApplication::processEvents();
                EXPECT_LE(message->width(), 520) << locale << fontSize << width;
                // heightForWidth() is the height the wrapped text needs at the label's present
                // width; a lower label would cut off its last line.
                EXPECT_GE(message->height(), message->heightForWidth(message->width()))
                    << locale << " " << fontSize << " " << width;
            }
        }
    }
}

} // namespace
} // namespace notara::test
