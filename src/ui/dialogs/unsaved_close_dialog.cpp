/*
 * Lays out a title, a body text and one row of three buttons in a dialog the caller owns, and
 * wires each button so that it closes the dialog, with the outcome left in the caller's variable.
 */
#include "ui/dialogs/unsaved_close_dialog.h"

#include "ui/widgets/icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace notara {

void buildUnsavedCloseDialog(QDialog& dialog, const UnsavedCloseRequest& request, const DialogColors& colors,
                             UnsavedCloseAnswer& answer) {
    using namespace dialog_parts;
    dialog.setObjectName(QStringLiteral("unsavedCloseDialog"));
    QVBoxLayout* column = frame(dialog, request.title);
    QLabel* body = bodyLabel(request.body);
    body->setObjectName(QStringLiteral("unsavedCloseBody"));
    body->setMinimumWidth(412);
    column->addWidget(body);

    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* keep = button(request.keepCopyLabel, "text");
    keep->setObjectName(QStringLiteral("keepCopyButton"));
    QPushButton* save = filledButton(request.saveAgainLabel, icons::save, colors);
    save->setObjectName(QStringLiteral("saveAgainButton"));
    // Cancel is written up front because reject() leaves the answer alone: a value left over from
    // an earlier question would otherwise pass for this one's.
    answer = UnsavedCloseAnswer::cancel;
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The answer is held by reference, so the caller's variable must live as long as the buttons
    // can be clicked. It is set before accept(), so whoever is told of the closing already reads
    // the final choice.
    QObject::connect(keep, &QPushButton::clicked, &dialog, [&dialog, &answer] {
        answer = UnsavedCloseAnswer::keepRecoveryCopy;
        dialog.accept();
    });
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog, &answer] {
        answer = UnsavedCloseAnswer::saveAgain;
        dialog.accept();
    });
    // Cancel stands apart on the left, so that neither way of closing is pressed by mistake for it.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(cancel);
    // The stretch takes up the row's spare width, which pushes the two closing buttons to the
    // right edge.
    row->addStretch(1);
    row->addWidget(keep);
    row->addWidget(save);
    column->addSpacing(6);
    column->addLayout(row);
    dialog.setMaximumWidth(620);
}

} // namespace notara
