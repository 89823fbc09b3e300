#include "ui/dialogs/modal_dialogs.h"

#include "ui/dialogs/settings_dialog.h"
#include "ui/message_bar.h"
#include "ui/widgets/icons.h"

#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace notara {

namespace {

constexpr int kFieldWidth = 520;

QLabel* titleLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setWordWrap(true);
    return label;
}

QLabel* bodyLabel(const QString& text, bool dim = false) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (dim) {
        label->setProperty("role", QStringLiteral("dim"));
    }
    return label;
}

QPushButton* button(const QString& text, const char* variant) {
    auto* pushButton = new QPushButton(text);
    pushButton->setProperty("variant", QString::fromLatin1(variant));
    pushButton->setAutoDefault(false);
    return pushButton;
}

// The dialog frame: a padded column with the buttons right-aligned at the bottom.
QVBoxLayout* frame(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(14);
    column->addWidget(titleLabel(title));
    return column;
}

void addButtons(QVBoxLayout* column, QPushButton* cancel, QPushButton* confirm) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addSpacing(6);
    column->addLayout(row);
}

} // namespace

ModalDialogs::ModalDialogs(QObject* parent) : QObject(parent) {}

void ModalDialogs::attach(QWidget* window, MessageBar* messages, const ThemeController* theme) {
    window_ = window;
    messages_ = messages;
    theme_ = theme;
}

int ModalDialogs::run(QDialog* dialog) {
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
    emit dialogOpened(dialog);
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
    column->addWidget(bodyLabel(request.body));
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* yes = button(request.confirmLabel, "filled");
    yes->setObjectName(QStringLiteral("confirmButton"));
    if (request.confirmIcon == ConfirmRequest::Icon::restore) {
        yes->setIcon(materialIcon(icons::restore, yes->palette().buttonText().color(), 18));
    }
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(yes, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    addButtons(column, cancel, yes);
    dialog->setMinimumWidth(360);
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
    field->setFixedWidth(kFieldWidth);
    column->addWidget(field);
    column->addWidget(bodyLabel(request.help, true));
    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* apply = button(request.applyLabel, "filled");
    apply->setObjectName(QStringLiteral("confirmButton"));
    apply->setIcon(materialIcon(icons::save, QColor(Qt::white), 18));
    connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    connect(apply, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    addButtons(column, cancel, apply);
    field->setFocus();
    if (run(dialog.get()) != QDialog::Accepted) {
        return std::nullopt;
    }
    return field->text();
}

// The path prompts, the welcome guide and the update notice get their dialogs with the settings
// work; until then their flows end quietly, as if cancelled.
std::optional<QString> ModalDialogs::askFilePath(const PathPromptRequest& /*request*/) {
    return std::nullopt;
}

bool ModalDialogs::showWelcomeGuide(const WelcomeGuideRequest& /*request*/) {
    return false;
}

bool ModalDialogs::showUpdateNotice(const UpdateNoticeRequest& /*request*/) {
    return false;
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

void ModalDialogs::showMessage(const QString& text) {
    if (!messages_.isNull()) {
        messages_->post(text);
    }
}

} // namespace notara
