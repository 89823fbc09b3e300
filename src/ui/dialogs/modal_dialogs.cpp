#include "ui/dialogs/modal_dialogs.h"

#include "ui/dialogs/dialog_parts.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/import_preview_dialog.h"
#include "ui/dialogs/history_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/dialogs/unsaved_close_dialog.h"
#include "ui/format_date.h"
#include "ui/message_bar.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/background_task.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace notara {

using dialog_parts::addButtons;
using dialog_parts::bodyLabel;
using dialog_parts::button;
using dialog_parts::detailsCard;
using dialog_parts::filledButton;
using dialog_parts::frame;

namespace {

constexpr int kStorageFieldWidth = 520;
constexpr int kPathFieldWidth = 560;
constexpr int kGuideContentWidth = 520;
constexpr int kHelpLines = 3;
// How long a background task may take before its progress is shown, and how often it is redrawn.
constexpr int kQuietTaskMs = 400;
constexpr int kProgressTickMs = 100;
constexpr int kProgressSteps = 1000;

} // namespace

ModalDialogs::ModalDialogs(QObject* parent) : QObject(parent) {}

void ModalDialogs::attach(QWidget* window, MessageBar* messages, const ThemeController* theme,
                          const AppSettings* settings) {
    window_ = window;
    messages_ = messages;
    theme_ = theme;
    settings_ = settings;
}

DialogColors ModalDialogs::colors() const {
    DialogColors colors;
    if (theme_ != nullptr) {
        const Theme& theme = theme_->theme();
        colors.accent = theme.color(&ColorScheme::primary);
        colors.onAccent = theme.color(&ColorScheme::onPrimary);
        colors.accentContainer = theme.color(&ColorScheme::secondaryContainer);
    }
    return colors;
}

int ModalDialogs::scaledPixels(double base) const {
    return int(std::lround(settings_ != nullptr ? scaledFont(*settings_, base) : base));
}

int ModalDialogs::run(QDialog* dialog, bool question) {
    // One question at a time: wait for the dialog on screen to close first.
    while (!open_.isNull()) {
        QEventLoop waiting;
        connect(open_.data(), &QDialog::finished, &waiting, &QEventLoop::quit);
        connect(open_.data(), &QObject::destroyed, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    open_ = dialog;
    // A closed dialog no longer blocks the next question, even while its own exec() is still
    // unwinding further up the stack.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (open_ == dialog) {
            open_ = nullptr;
        }
    });
    // A dialog that puts the keyboard nowhere in particular opens with it on the button Enter
    // presses, as on Windows, so that Enter and Space answer alike.
    if (dialog->focusWidget() == nullptr) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                button->setFocus();
                break;
            }
        }
    }
    if (question) {
        emit dialogOpened(dialog);
    } else {
        emit progressOpened(dialog);
    }
    const int result = dialog->exec();
    if (open_ == dialog) {
        open_ = nullptr;
    }
    return result;
}

bool ModalDialogs::confirm(const ConfirmRequest& request) {
    if (window_.isNull()) {
        return false;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    QVBoxLayout* column = frame(*dialog, request.title);
    // The frame sizes the dialog to its content, so the width is asked of the body: a question
    // with facts under it gets room for its text on two lines.
    QLabel* body = bodyLabel(request.body);
    body->setMinimumWidth(request.details.empty() ? 312 : 412);
    column->addWidget(body);
    if (!request.details.empty()) {
        column->addWidget(detailsCard(request.details));
    }
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* yes = request.confirmIcon == ConfirmRequest::Icon::restore
                           ? filledButton(request.confirmLabel, icons::restore, colors())
                           : button(request.confirmLabel, "filled");
    yes->setObjectName(QStringLiteral("confirmButton"));
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(yes, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    addButtons(column, cancel, yes);
    dialog->setMaximumWidth(560);
    // Only the filled button answers yes; Escape, closing the window or Enter on nothing is no.
    return run(dialog.get()) == QDialog::Accepted;
}

std::optional<QString> ModalDialogs::askStorageLocation(const StorageLocationRequest& request) {
    if (window_.isNull()) {
        return std::nullopt;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("storageDialog"));
    QVBoxLayout* column = frame(*dialog, request.title);
    column->addWidget(bodyLabel(request.fieldLabel, true));
    auto* field = new QLineEdit(request.initialPath);
    field->setObjectName(QStringLiteral("storagePathField"));
    field->setPlaceholderText(request.hint);
    field->setFixedWidth(kStorageFieldWidth);
    column->addWidget(field);
    column->addWidget(bodyLabel(request.help, true));
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* apply = filledButton(request.applyLabel, icons::save, colors());
    apply->setObjectName(QStringLiteral("confirmButton"));
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(apply, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    addButtons(column, cancel, apply);
    field->setFocus();
    if (run(dialog.get()) != QDialog::Accepted) {
        return std::nullopt;
    }
    return field->text();
}

std::optional<QString> ModalDialogs::askFilePath(const PathPromptRequest& request) {
    if (window_.isNull()) {
        return std::nullopt;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("pathDialog"));
    QVBoxLayout* column = frame(*dialog, request.title);
    QLabel* label = bodyLabel(request.fieldLabel, true);
    label->setObjectName(QStringLiteral("pathLabel"));
    column->addWidget(label);
    auto* field = new QLineEdit(request.initialPath);
    field->setObjectName(QStringLiteral("pathField"));
    field->setFixedWidth(kPathFieldWidth);
    label->setBuddy(field);
    // A path is confirmed by the button only: Enter, pressed out of habit after typing, could
    // otherwise overwrite a file before the user has read the path again.
    new KeySwallower(field, {Qt::Key_Return, Qt::Key_Enter});
    column->addWidget(field);
    QLabel* help = bodyLabel(request.help, true);
    help->setObjectName(QStringLiteral("pathHelp"));
    help->setFixedWidth(kPathFieldWidth);
    help->setMaximumHeight(help->fontMetrics().lineSpacing() * kHelpLines + 2);
    column->addWidget(help);
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = filledButton(request.confirmLabel, icons::check, colors());
    confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    addButtons(column, cancel, confirm);
    field->setFocus();
    if (run(dialog.get()) != QDialog::Accepted) {
        return std::nullopt;
    }
    return field->text();
}

bool ModalDialogs::showWelcomeGuide(const WelcomeGuideRequest& request) {
    if (window_.isNull()) {
        return false;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("welcomeGuide"));
    QVBoxLayout* column = frame(*dialog, request.title);
    auto* content = new QWidget;
    content->setFixedWidth(kGuideContentWidth);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(bodyLabel(request.body));
    for (const GuideItem& item : request.items) {
        rows->addWidget(dialog_parts::guideTile(item, colors(), scaledPixels(15)));
    }
    column->addWidget(content);
    QPushButton* later = button(request.laterLabel, "text");
    later->setObjectName(QStringLiteral("laterButton"));
    QPushButton* start = filledButton(request.getStartedLabel, icons::check, colors());
    start->setObjectName(QStringLiteral("getStartedButton"));
    // Both buttons finish the guide; only they do, so Escape is ignored.
    connect(later, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    connect(start, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    new KeySwallower(dialog.get(), {Qt::Key_Escape});
    addButtons(column, later, start);
    return run(dialog.get()) == QDialog::Accepted;
}

bool ModalDialogs::showUpdateNotice(const UpdateNoticeRequest& request) {
    if (window_.isNull()) {
        return false;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("updateNotice"));
    QVBoxLayout* column = frame(*dialog, request.title);
    // Wide enough for the title on one line in both languages.
    QLabel* body = bodyLabel(request.body);
    body->setMinimumWidth(392);
    column->addWidget(body);
    QPushButton* later = button(request.laterLabel, "text");
    later->setObjectName(QStringLiteral("laterButton"));
    QPushButton* update = button(request.updateLabel, "filled");
    update->setObjectName(QStringLiteral("updateButton"));
    // The notice comes by itself, maybe while the user is typing: a typed Enter must not send them
    // to the website, so the keyboard starts on Later and no button is pressed by Enter elsewhere.
    update->setDefault(false);
    connect(later, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(update, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    new KeySwallower(dialog.get(), {Qt::Key_Escape});
    addButtons(column, later, update);
    later->setFocus();
    dialog->setMaximumWidth(560);
    return run(dialog.get()) == QDialog::Accepted;
}

std::optional<bool> ModalDialogs::showHelp(const HelpRequest& request) {
    if (window_.isNull()) {
        return std::nullopt;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    HelpDialogLook look;
    look.colors = colors();
    look.headingPixelSize = scaledPixels(16);
    look.tileTitlePixelSize = scaledPixels(15);
    look.maxHeight = std::max(320, window_->height() - 24);
    std::optional<bool> outcome;
    buildHelpDialog(*dialog, request, look, outcome);
    if (run(dialog.get()) != QDialog::Accepted) {
        return std::nullopt;
    }
    return outcome;
}

UnsavedCloseAnswer ModalDialogs::askUnsavedClose(const UnsavedCloseRequest& request) {
    if (window_.isNull()) {
        return UnsavedCloseAnswer::cancel;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    UnsavedCloseAnswer answer = UnsavedCloseAnswer::cancel;
    buildUnsavedCloseDialog(*dialog, request, colors(), answer);
    if (run(dialog.get()) != QDialog::Accepted) {
        return UnsavedCloseAnswer::cancel;
    }
    return answer;
}

bool ModalDialogs::previewImport(const ImportPreviewRequest& request) {
    if (window_.isNull()) {
        return false;
    }
    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    buildImportPreviewDialog(*dialog, request, colors());
    return run(dialog.get()) == QDialog::Accepted;
}

HistoryResult ModalDialogs::showHistory(const HistoryRequest& request) {
    if (window_.isNull()) {
        return {};
    }
    const std::unique_ptr<HistoryDialog> dialog =
        std::make_unique<HistoryDialog>(request, theme_ != nullptr ? &theme_->theme() : nullptr, window_);
    run(dialog.get());
    return dialog->result();
}

SettingsDialogResult ModalDialogs::showSettings(const SettingsDialogRequest& request) {
    if (window_.isNull() || theme_ == nullptr) {
        return {};
    }
    // The dialog is gone before the workspace acts on the result, so a backup operation it asked
    // for opens its own dialog only after this one has closed.
    const std::unique_ptr<SettingsDialog> dialog =
        std::make_unique<SettingsDialog>(request, *theme_, window_);
    run(dialog.get());
    return dialog->result();
}

std::optional<QString> ModalDialogs::chooseFolder(const FolderChoiceRequest& request) {
    // Asked by a Browse button of the dialog on screen: the chooser goes over that dialog rather
    // than waiting for it to close, as the questions above do.
    QWidget* over = !open_.isNull() ? static_cast<QWidget*>(open_.data()) : window_.data();
    if (over == nullptr) {
        return std::nullopt;
    }
    QFileDialog dialog(over, request.title, request.initialPath);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    emit dialogOpened(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

bool ModalDialogs::waitForTask(const ProgressRequest& request, BackgroundTask& task) {
    if (task.isFinished()) {
        return true;
    }
    // A quick task ends before anything would be shown. Meanwhile the window keeps drawing, and
    // what the user types or clicks waits until the task is over, as under a dialog.
    {
        QEventLoop quiet;
        QTimer::singleShot(kQuietTaskMs, &quiet, &QEventLoop::quit);
        connect(&task, &BackgroundTask::finished, &quiet, &QEventLoop::quit);
        if (!task.isFinished()) {
            quiet.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (task.isFinished()) {
        return true;
    }
    if (window_.isNull()) {
        task.wait();
        return true;
    }

    const std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>(window_);
    dialog->setObjectName(QStringLiteral("progressDialog"));
    QVBoxLayout* column = frame(*dialog, request.title);
    QLabel* stage = bodyLabel(QString());
    stage->setObjectName(QStringLiteral("progressStage"));
    stage->setMinimumWidth(360);
    column->addWidget(stage);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setTextVisible(false);
    column->addWidget(bar);
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    column->addSpacing(6);
    column->addLayout(buttons);

    // The task reports through plain numbers; the dialog reads them a few times a second. The
    // tick also closes a dialog that only came on screen after the task had ended.
    QDialog* shown = dialog.get();
    const auto show = [&request, &task, shown, stage, bar] {
        if (task.isFinished()) {
            shown->accept();
            return;
        }
        const TaskProgress& progress = task.progress();
        const auto index = std::size_t(progress.stage());
        stage->setText(index < request.stageTexts.size() ? request.stageTexts[index] : QString());
        const std::int64_t total = progress.total();
        if (total > 0) {
            bar->setRange(0, kProgressSteps);
            bar->setValue(int(std::min(progress.done(), total) * kProgressSteps / total));
        } else {
            // A stage of unknown length: the bar shows activity without a measure.
            bar->setRange(0, 0);
        }
    };
    show();
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, dialog.get(), show);
    ticks.start(kProgressTickMs);
    connect(&task, &BackgroundTask::finished, dialog.get(), &QDialog::accept);
    if (task.isFinished() || run(dialog.get(), false) == QDialog::Accepted) {
        return true;
    }
    // Cancel, Escape or closing the dialog: the user stops the task, even one that just ended.
    task.cancel();
    return false;
}

void ModalDialogs::showMessage(const QString& text) {
    if (!messages_.isNull()) {
        messages_->post(text);
    }
}

} // namespace notara
