/*
 * Builds the small widgets from which the dialogs are put together, and holds an event filter that
 * keeps chosen keys from a widget. Plain label and button builders are the base, and the headings,
 * the details card and the guide tile are composed from them. The widgets carry object names and
 * the dynamic properties role and variant, by which a style sheet can tell them apart. Widgets are
 * created without a parent, so the caller must place them in a layout or otherwise take ownership.
 */
#include "ui/dialogs/dialog_parts.h"

#include "ui/format_date.h"
#include "ui/widgets/icons.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace notara {

namespace dialog_parts {

QLabel* titleLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* bodyLabel(const QString& text, bool dim) {
    auto* label = new QLabel(text);
    // Plain text keeps Qt from reading markup in the string, so a note title holding angle
    // brackets is shown as typed.
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (dim) {
        label->setProperty("role", QStringLiteral("dim"));
    }
    return label;
}

QLabel* heading(const QString& text, int pixelSize) {
    QLabel* label = bodyLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(pixelSize));
    return label;
}

// The variant is stored for styling and also decides the default button, so it must be a Latin-1
// string and not null: strcmp reads it.
QPushButton* button(const QString& text, const char* variant) {
    auto* pushButton = new QPushButton(text);
    pushButton->setProperty("variant", QString::fromLatin1(variant));
    // As on Windows: Enter presses the button that has the focus, and otherwise the filled one that
    // confirms; Escape cancels. A field that takes Enter itself (the path prompt's) keeps it.
    pushButton->setAutoDefault(true);
    pushButton->setDefault(std::strcmp(variant, "filled") == 0);
    return pushButton;
}

QPushButton* filledButton(const QString& text, const QString& icon, const DialogColors& colors) {
    QPushButton* pushButton = button(text, "filled");
    pushButton->setIcon(materialIcon(icon, colors.onAccent, 18));
    return pushButton;
}

QVBoxLayout* frame(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    // Passing the dialog installs this column as its layout, so widgets added to it later become
    // children of the dialog. A caller that wants another size rule replaces the constraint
    // afterwards, as the help and history dialogs do.
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(14);
    // The dialog takes the size its content asks for, never less, so nothing is cut off.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    column->addWidget(titleLabel(title));
    return column;
}

void addButtons(QVBoxLayout* column, QPushButton* cancel, QPushButton* confirm) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The stretch takes the spare width in front of the buttons and so pushes both to the right
    // edge.
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addSpacing(6);
    column->addLayout(row);
}

// The facts under a question, label beside value, on a card.
QFrame* detailsCard(const std::vector<ConfirmDetail>& details) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("confirmDetails"));
    card->setProperty("variant", QStringLiteral("card"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const ConfirmDetail& detail : details) {
        grid->addWidget(bodyLabel(detail.label, true), row, 0);
        // A detail with a time shows the formatted date and its value string is ignored.
        QLabel* value = bodyLabel(detail.time ? formatDate(*detail.time) : detail.value);
        value->setObjectName(QStringLiteral("detailValue%1").arg(row));
        grid->addWidget(value, row, 1);
        // The counter gives both the grid row and the object name, so the first value is
        // detailValue0.
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return card;
}

QWidget* guideTile(const GuideItem& item, const DialogColors& colors, int titlePixelSize) {
    // Indexed by the numeric value of item.icon: the order must match that enumeration, and a new
    // enumerator needs an entry here.
    static const QString kIcons[] = {QStringLiteral("note_add"), QStringLiteral("folder_open"),
                                     QStringLiteral("palette")};
    auto* tile = new QWidget;
    tile->setObjectName(QStringLiteral("guideTile"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(14);

    auto* icon = new QLabel;
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(materialIcon(kIcons[int(item.icon)], colors.accent, 22).pixmap(22, 22));
    // The radius is half of the fixed 40 pixels, which turns the square label into a circle.
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(colors.accentContainer.name()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = heading(item.title, titlePixelSize);
    title->setObjectName(QStringLiteral("guideTitle"));
    texts->addWidget(title);
    QLabel* body = bodyLabel(item.body, true);
    body->setObjectName(QStringLiteral("guideBody"));
    texts->addWidget(body);
    row->addLayout(texts, 1);
    return tile;
}

} // namespace dialog_parts

// The watched object is also the parent, so the filter lives until that object is destroyed and
// needs no other owner.
KeySwallower::KeySwallower(QObject* watched, QSet<int> keys) : QObject(watched), keys_(std::move(keys)) {
    watched->installEventFilter(this);
}

bool KeySwallower::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (keys_.contains(static_cast<QKeyEvent*>(event)->key())) {
            // Accepting a ShortcutOverride makes Qt send the key as an ordinary press instead of
            // running a shortcut. That press then comes through here too and is stopped by
            // returning true.
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace notara
