#include "ui/dialogs/help_dialog.h"

#include "ui/widgets/icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <QVBoxLayout>
#include <algorithm>

namespace notara {

namespace {

constexpr int kDialogWidth = 560;
constexpr int kKeysBoxWidth = 96;

QWidget* shortcutTile(const ShortcutHelpItem& item) {
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("shortcutTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(12);
    auto* keys = new QLabel(item.keys);
    keys->setObjectName(QStringLiteral("shortcutKeys"));
    keys->setTextFormat(Qt::PlainText);
    keys->setProperty("role", QStringLiteral("keys"));
    keys->setAlignment(Qt::AlignCenter);
    keys->setFixedWidth(kKeysBoxWidth);
    row->addWidget(keys);
    QLabel* description = dialog_parts::bodyLabel(item.description);
    row->addWidget(description, 1);
    return tile;
}

} // namespace

void buildHelpDialog(QDialog& dialog, const HelpRequest& request, const HelpDialogLook& look,
                     std::optional<bool>& outcome) {
    dialog.setObjectName(QStringLiteral("helpDialog"));
    QVBoxLayout* column = dialog_parts::frame(dialog, request.title);
    // A fixed width with a height that follows the content up to the limit.
    column->setSizeConstraint(QLayout::SetDefaultConstraint);
    dialog.setFixedWidth(kDialogWidth);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("helpContent"));
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 8, 0);
    sections->setSpacing(10);
    sections->addWidget(dialog_parts::bodyLabel(request.intro, true));
    for (const GuideItem& item : request.guideItems) {
        sections->addWidget(dialog_parts::guideTile(item, look.colors, look.tileTitlePixelSize));
    }
    if (!request.shortcuts.empty()) {
        sections->addSpacing(6);
        QLabel* shortcuts = dialog_parts::heading(request.shortcutsHeading, look.headingPixelSize);
        shortcuts->setObjectName(QStringLiteral("shortcutsHeading"));
        sections->addWidget(shortcuts);
        for (const ShortcutHelpItem& item : request.shortcuts) {
            sections->addWidget(shortcutTile(item));
        }
    }
    if (!request.syncHeading.isEmpty()) {
        sections->addSpacing(6);
        QLabel* sync = dialog_parts::heading(request.syncHeading, look.headingPixelSize);
        sync->setObjectName(QStringLiteral("syncHeading"));
        sections->addWidget(sync);
        QLabel* syncText = dialog_parts::bodyLabel(request.syncDescription, true);
        syncText->setObjectName(QStringLiteral("syncDescription"));
        sections->addWidget(syncText);
    }
    sections->addSpacing(6);
    sections->addWidget(dialog_parts::heading(request.feedbackHeading, look.headingPixelSize));
    sections->addWidget(dialog_parts::bodyLabel(request.feedbackDescription, true));
    sections->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("helpScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the buttons; the area itself is no stop (the wheel and the buttons' own scrolling
    // into view move it).
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    // As tall as the content needs, up to the limit; beyond it the content scrolls.
    const int wanted = content->sizeHint().height() + 2;
    // The title, the update line, the button row and the margins take about 260 pixels of the limit.
    scroll->setMinimumHeight(std::min(wanted, std::max(160, look.maxHeight - 260)));
    column->addWidget(scroll, 1);

    // The version and the way to the update website stay in view below the scrolling part, however
    // short the window: on a low screen they would otherwise sit below its fold, unseen.
    auto* updates = new QWidget;
    updates->setObjectName(QStringLiteral("helpUpdates"));
    auto* updatesColumn = new QVBoxLayout(updates);
    updatesColumn->setContentsMargins(0, 6, 8, 0);
    updatesColumn->setSpacing(10);
    updatesColumn->addWidget(dialog_parts::heading(request.updatesHeading, look.headingPixelSize));
    QLabel* version = dialog_parts::bodyLabel(request.versionText);
    version->setObjectName(QStringLiteral("versionText"));
    updatesColumn->addWidget(version);
    QPushButton* website = dialog_parts::button(request.openWebsiteLabel, "text");
    website->setObjectName(QStringLiteral("updateWebsiteButton"));
    website->setIcon(materialIcon(QStringLiteral("open_in_new"), look.colors.accent, 18));
    updatesColumn->addWidget(website, 0, Qt::AlignLeft);
    column->addWidget(updates);

    QPushButton* cancel = dialog_parts::button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* feedback =
        dialog_parts::filledButton(request.openFeedbackLabel, QStringLiteral("open_in_new"), look.colors);
    feedback->setObjectName(QStringLiteral("feedbackButton"));
    dialog_parts::addButtons(column, cancel, feedback);

    // Every key box as wide as the widest one needs in the dialog's own fonts (a chord with Shift
    // is longer than the box the short ones fit), so that the descriptions line up.
    const QList<QLabel*> keys = content->findChildren<QLabel*>(QStringLiteral("shortcutKeys"));
    int widest = kKeysBoxWidth;
    for (QLabel* label : keys) {
        label->ensurePolished();
        widest = std::max(widest, label->sizeHint().width());
    }
    for (QLabel* label : keys) {
        label->setFixedWidth(widest);
    }

    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The website's failure is reported in the message bar by the operation; the dialog stays.
    QObject::connect(website, &QPushButton::clicked, &dialog, [website, open = request.openUpdateWebsite] {
        const QPointer<QPushButton> alive(website);
        website->setEnabled(false);
        if (open) {
            open();
        }
        if (!alive.isNull()) {
            website->setEnabled(true);
        }
    });
    QObject::connect(feedback, &QPushButton::clicked, &dialog,
                     [&dialog, &outcome, feedback, open = request.openFeedbackForm] {
                         // One launch at a time; the dialog stays responsive while it runs.
                         feedback->setEnabled(false);
                         const QPointer<QDialog> alive(&dialog);
                         const bool opened = open && open();
                         if (alive.isNull() || !dialog.isVisible()) {
                             return; // closed meanwhile: no message
                         }
                         feedback->setEnabled(true);
                         outcome = opened;
                         dialog.accept();
                     });
}

} // namespace notara
