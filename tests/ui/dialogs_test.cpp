#include "window_fixture.h"

#include "storage/backup_files.h"
#include "ui/dialogs/modal_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_bar.h"
#include "ui/notara_app.h"
#include "ui/sidebar/sidebar_pane.h"
#include "ui/theme/appearance.h"
#include "ui/workspace_page.h"
#include "updates/https_test_server.h"
#include "updates/version.h"
#include "workspace/background_task.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSslSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace notara::test {
namespace {

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds, so the full time
// is spent only when a test is about to fail.
constexpr int kWaitMs = 30000;

// The whole program on a fixture's folders; dialogs are answered by clicking their real buttons.
class DialogsTest : public WindowTest {
protected:
    // Starts on a store holding these notes, in this language, with the welcome guide done or not.
    void start(const std::vector<Note>& notes, const QString& language = "en", bool onboarded = true) {
        // Onboarding counts as done by default, so the welcome guide does not come up and take the
        // handler a test queued for its own dialog.
        AppSettings settings;
        settings.hasCompletedOnboarding = onboarded;
        settings.languageCode = language;
        startWith(notes, settings);
    }
    // Starts again on the store as the last run left it.
    void startOnStore() { startWith({}, std::nullopt); }

    // The button is found by object name, so the click works in either language. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    static void click(QDialog* dialog, const QString& button) {
        auto* target = dialog->findChild<QPushButton*>(button);
        ASSERT_NE(target, nullptr) << button.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Expects a path prompt that has just opened with the keyboard in its field, and finishes by
    // confirming it, so callers need not close the dialog themselves.
    static void typePath(QDialog* dialog, const QString& path) {
        auto* field = dialog->findChild<QLineEdit*>("pathField");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->width(), 560);
        EXPECT_EQ(dialog->focusWidget(), field);
        // Selecting everything first makes the typed path replace whatever the prompt suggested
        // instead of being added to it.
        field->selectAll();
        QTest::keyClicks(field, path);
        // Enter does not confirm: the prompt is still open afterwards.
        QTest::keyClick(field, Qt::Key_Return);
        // Qt gives the keypad's Enter its own key code, so both keys have to be tried.
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "confirmButton");
    }

    // Every message posted so far that the bar still shows or holds.
    QStringList messages() {
        // The message on display was posted before those still waiting, so it goes in front. The
        // list is then in posting order, and messages().last() is the newest.
        MessageBar* bar = page().messageBar();
        QStringList all = bar->waiting();
        if (!bar->current().isEmpty()) {
            all.prepend(bar->current());
        }
        return all;
    }
    // Web pages open in a real small program standing in for the browser, which records the
    // address and exits with `exitCode`; with `release`, it waits until that file exists.
    void useFakeBrowser(int exitCode, const QString& release = QStringLiteral("-")) {
        // Launches go through the system's own program runner, so a real process starts and its
        // real exit code comes back. Tests call this before start(), which puts the seams in place
        // before the program comes up.
        fx.seams.runProgram = WorkspaceSeams::system().runProgram;
        // The exit code and release path are captured by value because the command is built long
        // after this function has returned. The arguments are read by position, so "-" fills the
        // release slot when there is nothing to wait for.
        fx.seams.browserCommand = [this, exitCode, release](const QString& address) {
            return ProgramCommand{QStringLiteral(NOTARA_FAKE_BROWSER),
                                  {QString::number(exitCode), browserRecord(), release, address}};
        };
        // A different address for each language lets a test tell from the recorded address which
        // form was chosen.
        fx.seams.englishFeedbackFormUrl = QStringLiteral("https://forms.notara.example/en");
        fx.seams.koreanFeedbackFormUrl = QStringLiteral("https://forms.notara.example/ko");
    }
    QString browserRecord() const { return fx.dir.file("browser.txt"); }
    // The record holds one address per line. Skipping empty parts drops the piece after a final
    // newline, so a single launch gives a list of exactly one.
    QStringList addressesOpened() const {
        return QString::fromUtf8(fx.dir.readFile("browser.txt")).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Follows one backup through its whole round: save two notes, add a third, restore, and end with
// two again.
TEST_F(DialogsTest, ExportJsonAndTxtToTypedPathsThenRestore) {
    start({sampleNote(fx, "a", "Alpha", 2), sampleNote(fx, "b", "Beta", 1)});
    const AppStrings en(QStringLiteral("en"));
    const QString backup = fx.dir.file("out/backups/notes.json");

    // Capturing locals by reference works because the handler runs inside the exportJsonBackup()
    // call below, which returns only once the prompt has been answered.
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), en.exportJson());
        EXPECT_EQ(dialog->findChild<QLabel*>("pathLabel")->text(), en.exportJsonPath());
        EXPECT_EQ(dialog->findChild<QLabel*>("pathHelp")->text(),
                  en.choosePathHelp() + u' ' + en.backupLeavesOutHistory());
        EXPECT_EQ(dialog->findChild<QPushButton*>("confirmButton")->text(), en.save());
        EXPECT_EQ(dialog->findChild<QPushButton*>("cancelButton")->text(), en.cancel());
        typePath(dialog, backup);
    });
    state().exportJsonBackup();
    EXPECT_EQ(messages(), QStringList{en.backupSaved()});
    // Reading the file back through the program's own parser checks that it is a backup that can
    // be restored, not merely that a file was written.
    EXPECT_EQ(NotaraBackup::parse(fx.dir.readFile("out/backups/notes.json").toStdString()).notes.size(), 2u);

    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLabel*>("pathHelp")->text(), en.txtExportHelp());
        typePath(dialog, fx.dir.file("out/notes.txt"));
    });
    state().exportTxt();
    EXPECT_EQ(messages().last(), en.txtExported());
    // The text file must open with the UTF-8 byte order mark and use Windows line ends. The last
    // hex escape stops before "Notara" because N is not a hex digit.
    EXPECT_TRUE(fx.dir.readFile("out/notes.txt").startsWith("\xEF\xBB\xBFNotara Export\r\n"));

    // Escape cancels a prompt silently.
    onNextDialog(
        [](QDialog* dialog) { QTest::keyClick(dialog->findChild<QLineEdit*>("pathField"), Qt::Key_Escape); });
    state().exportJsonBackup();
    // Still the two messages from the successful exports; the cancelled prompt added none.
    EXPECT_EQ(messages().size(), 2);

    // The restore confirmation tells what the file holds before anything is replaced.
    state().createNote();
    // The third note makes the store differ from the backup, so a later count of two shows that
    // restoring replaces the notes and does not merge them.
    ASSERT_EQ(state().notes().size(), 3u);
    onNextDialog([&](QDialog* dialog) { typePath(dialog, backup); });
    // Queued second, so it answers the confirmation that follows the path prompt.
    onNextDialog([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "confirmDialog");
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), en.restoreConfirmTitle());
        EXPECT_EQ(dialog->findChild<QLabel*>("detailValue0")->text(), "2025-01-02 03:04");
        // Counts the two notes in the file, not the three in the store at this moment.
        EXPECT_EQ(dialog->findChild<QLabel*>("detailValue1")->text(), "2");
        EXPECT_EQ(dialog->findChild<QLabel*>("detailValue2")->text(), "0");
        EXPECT_EQ(dialog->findChild<QPushButton*>("confirmButton")->text(), en.restore());
        click(dialog, "confirmButton");
    });
    state().restoreJsonBackup();
    // The four prompts are the JSON export, the text export, the one cancelled with Escape, and
    // the restore. A cancelled dialog is listed like the others.
    EXPECT_EQ(opened, QStringList({"pathDialog", "pathDialog", "pathDialog", "pathDialog", "confirmDialog"}));
    EXPECT_EQ(messages().last(), en.restoreComplete());
    EXPECT_EQ(state().notes().size(), 2u);
    // The count above is the program's memory; this one is what was actually written to the store.
    EXPECT_EQ(storedPayloads(fx).size(), 2u);
}

// Only the path prompt gets a handler, and `opened` must end up holding that one name: the file is
// turned down before the user is asked to confirm anything.
TEST_F(DialogsTest, ATamperedBackupIsRefusedBeforeTheQuestion) {
    start({sampleNote(fx, "a", "Alpha")});
    const Json document = createBackup(Json::array({sampleNote(fx, "x", "Original").toJson()}),
                                       AppSettings().toJson(), fx.clock);
    QByteArray text = QByteArray::fromStdString(document.dump(2));
    // Both words have eight letters and neither needs escaping, so the file stays well-formed JSON
    // of the same length. Only the note's content no longer matches what the backup was made from.
    text.replace("Original", "Forged!!");
    fx.dir.writeFile("tampered.json", text);

    onNextDialog([&](QDialog* dialog) { typePath(dialog, fx.dir.file("tampered.json")); });
    state().restoreJsonBackup();
    EXPECT_EQ(opened, QStringList{"pathDialog"});
    EXPECT_EQ(messages(), QStringList{AppStrings(QStringLiteral("en")).restoreFailed()});
    // The note that was there before is still the only one.
    EXPECT_EQ(state().notes().size(), 1u);
}

TEST_F(DialogsTest, HelpShowsShortcutsOnlyInTheWideLayout) {
    start({sampleNote(fx, "a", "Alpha")});
    // Builds a handler for either layout. The inner lambda copies `shortcuts` because it runs
    // after this outer call has returned.
    const auto look = [&](bool shortcuts) {
        return [this, shortcuts](QDialog* dialog) {
            EXPECT_EQ(dialog->width(), 560);
            EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "Help and feedback");
            EXPECT_EQ(dialog->findChildren<QWidget*>("guideTile").size(), 3);
            EXPECT_EQ(dialog->findChildren<QWidget*>("shortcutTile").size(), shortcuts ? 10 : 0);
            EXPECT_EQ(dialog->findChild<QLabel*>("shortcutsHeading") != nullptr, shortcuts);
            if (shortcuts) {
                EXPECT_EQ(dialog->findChildren<QLabel*>("shortcutKeys").first()->text(), "Ctrl + N");
                // Every chord shows whole, the long ones with Shift too, in boxes of one width.
                const QList<QLabel*> keys = dialog->findChildren<QLabel*>("shortcutKeys");
                for (const QLabel* key : keys) {
                    // A label narrower than its size hint would cut its text, so this holds for
                    // the longest chord as well as the short ones.
                    EXPECT_GE(key->width(), key->sizeHint().width()) << key->text().toStdString();
                    EXPECT_EQ(key->width(), keys.first()->width());
                }
            }
            // Read when the dialog opens, so the same handler covers both forms: no extra text on
            // the first pass, " · Available: 1.3.0" on the second.
            const QString available = state().availableUpdateVersion
                                          ? " · Available: " + *state().availableUpdateVersion
                                          : QString();
            EXPECT_EQ(dialog->findChild<QLabel*>("versionText")->text(),
                      "Installed: " + appVersion() + available +
                          "\nYou can update here even after choosing Later.");
            EXPECT_TRUE(dialog->findChild<QPushButton*>("updateWebsiteButton")->isEnabled());
            // Every button is in the first view, whatever the scrolling part holds.
            for (const char* name : {"updateWebsiteButton", "cancelButton", "feedbackButton"}) {
                auto* button = dialog->findChild<QPushButton*>(name);
                // The visible region leaves out whatever a parent clips, so it equals the full
                // rectangle only if no part of the button is scrolled out of sight.
                EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << name;
            }
            click(dialog, "cancelButton");
        };
    };
    onNextDialog(look(true));
    QTest::mouseClick(page().sidebar()->findChild<QToolButton*>("helpButton"), Qt::LeftButton);

    // Set by hand, without an update check, to bring the second form of the version text into the
    // next pass.
    state().availableUpdateVersion = QStringLiteral("1.3.0");
    resizeTo(700);
    state().selectNote("a");
    // Lets the window finish changing to the narrow layout before its own help button is looked up
    // and clicked.
    QApplication::processEvents();
    onNextDialog(look(false));
    QTest::mouseClick(app->window().findChild<QToolButton*>("mobileHelpButton"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({"helpDialog", "helpDialog"}));
    EXPECT_TRUE(messages().isEmpty());
}

// Every stop Tab makes in the help dialog is a control with a name a screen reader can say.
TEST_F(DialogsTest, EveryTabStopOfHelpHasAName) {
    start({sampleNote(fx, "a", "Alpha")});
    QStringList stops;
    onNextDialog([&](QDialog* dialog) {
        QWidget* first = dialog->focusWidget();
        ASSERT_NE(first, nullptr);
        QWidget* at = first;
        // Walks the Tab order until focus is back at the first stop. The limit of 20 ends the walk
        // if the order never returns there.
        for (int i = 0; i < 20; ++i) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(at);
            // A control without an accessible interface is recorded as an empty name, so it fails
            // the check below like an unnamed one.
            stops.append(face != nullptr ? face->text(QAccessible::Name) : QString());
            QTest::keyClick(at, Qt::Key_Tab);
            at = dialog->focusWidget();
            if (at == first) {
                break;
            }
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    state().openHelpAndFeedback(false);
    // Without a minimum, a walk that recorded nothing would pass the loop below.
    EXPECT_GE(stops.size(), 3);
    for (const QString& stop : stops) {
        EXPECT_FALSE(stop.trimmed().isEmpty()) << stops.join(" | ").toStdString();
    }
}

TEST_F(DialogsTest, TheFeedbackFormReportsBothOutcomesOfTheRealLaunch) {
    struct Case {
        int exitCode;
        const char* language;
        const char* address;
        const char* message;
    };
    const Case cases[] = {
        {0, "en", "https://forms.notara.example/en", "Feedback form opened."},
        {1, "en", "https://forms.notara.example/en", "Could not open the feedback form."},
        {0, "ko", "https://forms.notara.example/ko", "피드백 폼을 열었습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // All rounds share one fixture folder, so an address left by the previous round could
        // otherwise pass for this one's.
        QFile::remove(browserRecord());
        useFakeBrowser(c.exitCode);
        start({sampleNote(fx, "a", "Alpha")}, c.language);
        onNextDialog([](QDialog* dialog) { click(dialog, "feedbackButton"); });
        QTest::mouseClick(page().sidebar()->findChild<QToolButton*>("helpButton"), Qt::LeftButton);
        EXPECT_EQ(addressesOpened(), QStringList{c.address});
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // The handler never presses Cancel, so help has to close by itself once the outcome is
        // known, after a failed launch too.
        EXPECT_EQ(app->dialogs().openDialog(), nullptr);
    }
}

// The launch itself would succeed with exit code 0, which normally posts "Feedback form opened.";
// closing help first must suppress that message.
TEST_F(DialogsTest, ClosingHelpWhileTheFormIsOpeningEndsWithoutAMessage) {
    const QString release = fx.dir.file("release");
    useFakeBrowser(0, release);
    start({sampleNote(fx, "a", "Alpha")});
    onNextDialog([&](QDialog* dialog) {
        // The launch is pending: the dialog still answers, and Cancel closes it.
        QTimer::singleShot(0, dialog, [&, dialog] {
            // This timer is set before the click but fires only when events are handled again. By
            // then the launch has begun and is held up by the missing release file, which is why
            // the button is disabled.
            EXPECT_FALSE(dialog->findChild<QPushButton*>("feedbackButton")->isEnabled());
            click(dialog, "cancelButton");
            EXPECT_FALSE(dialog->isVisible());
            // Lets the browser program finish only after the dialog has gone, so its result
            // arrives with help already closed.
            fx.dir.writeFile("release", "");
        });
        click(dialog, "feedbackButton");
    });
    state().openHelpAndFeedback(false);
    EXPECT_EQ(addressesOpened(), QStringList{"https://forms.notara.example/en"});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DialogsTest, TheUpdateWebsiteButtonKeepsHelpOpenAndReportsOnlyFailure) {
    for (const int exitCode : {0, 1}) {
        SCOPED_TRACE(exitCode);
        QFile::remove(browserRecord());
        useFakeBrowser(exitCode);
        start({sampleNote(fx, "a", "Alpha")});
        onNextDialog([&](QDialog* dialog) {
            click(dialog, "updateWebsiteButton");
            // Unlike the feedback button, this one leaves help open, so the handler has to close
            // it with Cancel.
            EXPECT_TRUE(dialog->isVisible());
            click(dialog, "cancelButton");
        });
        state().openHelpAndFeedback(false);
        EXPECT_EQ(addressesOpened(), QStringList{"https://notara.example/"});
        // Success posts nothing, because the page opening is its own answer; only the failing exit
        // code leaves a message.
        EXPECT_EQ(messages(), exitCode == 0
                                  ? QStringList()
                                  : QStringList{"Unable to open the website. Please check your connection."});
    }
}

// A first run on the real local HTTPS server: the guide comes first, the update notice after it,
// each alone on screen; the notice appears once per version and the version stays in help.
TEST_F(DialogsTest, TheGuideThenTheUpdateNoticeOncePerVersion) {
    // On Windows the local server cannot be set up (see httpsServerUnavailable); the Linux run and
    // the update checker's own tests cover the exchange.
    if (const QString why = httpsServerUnavailable(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    ASSERT_TRUE(QSslSocket::supportsSsl());
    ASSERT_TRUE(testCertificate().error.isEmpty()) << testCertificate().error.toStdString();
    // The served version has to be newer than the one the tests are built as, or no notice would
    // be due.
    HttpsTestServer server(httpResponse(200, "OK", R"({"version":"1.3.0"})"));
    fx.seams.manifestUrl = server.url();
    fx.seams.updateCheckOptions = trustingTestCertificate();

    onNextDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "welcomeGuide");
        EXPECT_EQ(dialog->findChildren<QWidget*>("guideTile").size(), 3);
        // Only its buttons close the guide.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QPushButton*>("laterButton")->text(), "Later");
        click(dialog, "getStartedButton");
    });
    onNextDialog([](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "updateNotice");
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "A new version is available!");
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        // It comes unasked, maybe mid-typing: the keyboard starts on Later, never on the website.
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QPushButton*>("laterButton"));
        EXPECT_FALSE(dialog->findChild<QPushButton*>("updateButton")->isDefault());
        click(dialog, "laterButton");
    });
    startOnStore();
    // Starting alone opens nothing; the guide waits for the first frame, which the next line runs.
    EXPECT_TRUE(opened.isEmpty());
    fx.runFrame();
    // Waits for the second dialog to close as well as open, so the checks below do not run while
    // its handler is still at work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2 && app->dialogs().openDialog() == nullptr; },
                                kWaitMs));
    EXPECT_EQ(opened, QStringList({"welcomeGuide", "updateNotice"}));
    // A separate store object reads the settings from disk, so these checks cover what was saved
    // and not what the running program remembers.
    const AppSettings stored = AppSettings::fromJson(NoteStore(fx.appFolder()).readSettings().value());
    EXPECT_TRUE(stored.hasCompletedOnboarding);
    EXPECT_EQ(stored.lastNotifiedVersion, QStringLiteral("1.3.0"));
    EXPECT_EQ(state().availableUpdateVersion, QStringLiteral("1.3.0"));

    // The next start finds the same version: no guide, no notice, but help names it.
    app.reset();
    // This run starts from the settings just checked, with onboarding done and 1.3.0 already
    // announced, and therefore queues no handler for a guide or a notice.
    startOnStore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().availableUpdateVersion.has_value(); }, kWaitMs));
    onNextDialog([](QDialog* dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel*>("versionText")->text().contains(" · Available: 1.3.0"));
        click(dialog, "cancelButton");
    });
    state().openHelpAndFeedback(false);
    // The first two names come from the first run; the second run added only help.
    EXPECT_EQ(opened, QStringList({"welcomeGuide", "updateNotice", "helpDialog"}));
}

// A task that runs until the test lets it end, having read 40 of 100 bytes.
class HeldTask {
public:
    HeldTask()
        : task([this](TaskProgress& progress) {
              // Stage 0 is the first name in the request, "Reading", and 40 of 100 is the 0.4 the
              // progress bar is checked against.
              progress.beginStage(0, 100);
              progress.setDone(40);
              // The loop ends in two ways: the test sets `released` and the task completes, or
              // checkCancelled() throws and the task ends as cancelled.
              while (!released) {
                  progress.checkCancelled();
                  std::this_thread::yield();
              }
          }) {}
    // Must stay declared before `task`. Members are built in this order and destroyed in reverse,
    // so the flag exists before the task's code can read it and outlasts the task. It is atomic
    // because the test and the task use it from different threads.
    std::atomic<bool> released = false;
    BackgroundTask task;
};

const ProgressRequest kReading{QStringLiteral("Restore JSON"),
                               {QStringLiteral("Reading"), QStringLiteral("Checking")},
                               QStringLiteral("Cancel")};

// While a long task runs, the window goes on handling events and shows how far the task has come.
// As on Windows, a question opens with the keyboard on its filled button: Enter presses it, Enter on
// another button presses that one, and Escape cancels.
TEST_F(DialogsTest, EnterPressesTheFocusedButtonWhichIsFirstTheFilledOne) {
    start({sampleNote(fx, "a", "Alpha"), sampleNote(fx, "b", "Beta")});
    // Sends the key to whichever widget has focus, as a real keyboard would, so the result depends
    // on where the dialog put the focus.
    const auto pressIn = [](QDialog* dialog, Qt::Key key) {
        QWidget* focused = dialog->focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    };
    QString focusedFirst;
    onNextDialog([&](QDialog* dialog) {
        focusedFirst = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        pressIn(dialog, Qt::Key_Return);
    });
    state().selectNote("a");
    state().deleteSelectedNote();
    EXPECT_EQ(focusedFirst, "confirmButton");
    // Deleting keeps the note in the store and marks it with a time, so a set deletedAt shows that
    // the question was confirmed.
    EXPECT_TRUE(storedNote(fx, "a")->deletedAt.has_value());

    onNextDialog([&](QDialog* dialog) {
        // With focus moved to Cancel, Enter has to press that button and not the filled one.
        dialog->findChild<QPushButton*>("cancelButton")->setFocus();
        pressIn(dialog, Qt::Key_Enter);
    });
    state().selectNote("b");
    state().deleteSelectedNote();
    EXPECT_FALSE(storedNote(fx, "b")->deletedAt.has_value());

    onNextDialog([&](QDialog* dialog) { pressIn(dialog, Qt::Key_Escape); });
    // Note b is still selected because the previous question was cancelled, so this asks about the
    // same note again.
    state().deleteSelectedNote();
    EXPECT_FALSE(storedNote(fx, "b")->deletedAt.has_value());
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(DialogsTest, ALongTaskShowsItsProgressWhileTheWindowKeepsRunning) {
    start({sampleNote(fx, "a", "Alpha")});
    HeldTask held;
    bool handledMeanwhile = false;
    // Queued before the wait begins, so it can run only if waitForTask() goes on handling the
    // window's events.
    QTimer::singleShot(0, &app->window(), [&] { handledMeanwhile = true; });
    int shown = 0;
    QObject::connect(&app->dialogs(), &ModalDialogs::progressOpened, [&](QDialog* dialog) {
        ++shown;
        EXPECT_TRUE(handledMeanwhile);
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->findChild<QLabel*>("dialogTitle")->text(), "Restore JSON");
        EXPECT_EQ(dialog->findChild<QLabel*>("progressStage")->text(), "Reading");
        auto* bar = dialog->findChild<QProgressBar*>("progressBar");
        ASSERT_NE(bar, nullptr);
        // Compares the filled share of the bar, whatever range it uses. Exact equality works
        // because 40/100 and 400/1000, for example, both round to the same double as 0.4.
        EXPECT_EQ(double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()), 0.4);
        // Lets the task finish, which in turn lets the waitForTask() call below return.
        held.released = true;
    });
    // True means the task ran to its end; the next test gets false for a cancelled one.
    EXPECT_TRUE(app->dialogs().waitForTask(kReading, held.task));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(held.task.isFinished());
    EXPECT_NO_THROW(held.task.result());
    // A progress display is no question: nothing was asked.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DialogsTest, CancellingTheProgressStopsTheTask) {
    start({sampleNote(fx, "a", "Alpha")});
    HeldTask held;
    QObject::connect(&app->dialogs(), &ModalDialogs::progressOpened, [](QDialog* dialog) {
        // Puts the click off until the signal has been delivered and events are handled again, so
        // Cancel is pressed in a progress dialog that is fully up.
        QTimer::singleShot(0, dialog, [dialog] { click(dialog, "cancelButton"); });
    });
    EXPECT_FALSE(app->dialogs().waitForTask(kReading, held.task));
    // `released` is never set here, so cancellation is the task's only way out, and asking for its
    // result passes that on as an exception.
    EXPECT_THROW(held.task.result(), OperationCancelled);
}

} // namespace
} // namespace notara::test
