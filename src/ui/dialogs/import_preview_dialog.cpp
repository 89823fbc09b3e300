/*
 * Lays out the import question inside a dialog that the caller owns and runs: the body text, a
 * card of counts, the losses under their heading, and two buttons. Nothing here waits or returns
 * an answer; the buttons accept or reject the dialog, and the caller reads its result once it has
 * closed.
 */
#include "ui/dialogs/import_preview_dialog.h"

#include "ui/widgets/icons.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace notara {

namespace {

// The least width of the body text, in pixels; the dialog around it may grow to 620.
constexpr int kPreviewWidth = 460;
// Beyond this many lines the list of losses scrolls rather than pushing the buttons off screen.
constexpr int kVisibleLossLines = 8;

} // namespace

void buildImportPreviewDialog(QDialog& dialog, const ImportPreviewRequest& request,
                              const DialogColors& colors) {
    using namespace dialog_parts;
    dialog.setObjectName(QStringLiteral("importPreviewDialog"));
    dialog.setAccessibleName(request.title);
    QVBoxLayout* column = frame(dialog, request.title);
    QLabel* body = bodyLabel(request.body);
    body->setObjectName(QStringLiteral("importPreviewBody"));
    body->setMinimumWidth(kPreviewWidth);
    column->addWidget(body);
    QFrame* counts = detailsCard(request.counts);
    counts->setObjectName(QStringLiteral("importCounts"));
    column->addWidget(counts);

    QLabel* heading = bodyLabel(request.lossesHeading, true);
    heading->setObjectName(QStringLiteral("importLossesHeading"));
    column->addWidget(heading);
    auto* losses = new QWidget;
    losses->setObjectName(QStringLiteral("importLosses"));
    auto* lines = new QVBoxLayout(losses);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    // Without losses the list holds the single noLosses text, so the loop and the size check below
    // need no empty case.
    const QStringList shown = request.losses.isEmpty() ? QStringList{request.noLosses} : request.losses;
    for (const QString& line : shown) {
        // The bullet marks a real loss, so the noLosses text goes without one. The accessible name
        // is the bare line in both cases.
        QLabel* item = bodyLabel(request.losses.isEmpty() ? line : QStringLiteral("\u2022 ") + line);
        item->setObjectName(QStringLiteral("importLoss"));
        item->setAccessibleName(line);
        lines->addWidget(item);
    }
    // Counts entries, not wrapped lines: 8 losses go straight into the column, 9 go into a scroll
    // area.
    if (shown.size() > kVisibleLossLines) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("importLossesScroll"));
        scroll->setAccessibleName(request.lossesHeading);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The scroll area takes ownership of the list, whose layout has to be set before this call
        // for it to show.
        scroll->setWidget(losses);
        // Follows the body's font: at a line spacing of 20 pixels the area is 160 high.
        scroll->setFixedHeight(body->fontMetrics().lineSpacing() * kVisibleLossLines);
        column->addWidget(scroll);
    } else {
        column->addWidget(losses);
    }

    QPushButton* cancel = button(request.cancelLabel, "text");
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = filledButton(request.importLabel, icons::download, colors);
    confirm->setObjectName(QStringLiteral("importButton"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
    addButtons(column, cancel, confirm);
    // The keyboard starts on Import, so Enter imports and Tab reaches Cancel.
    confirm->setFocus();
    dialog.setMaximumWidth(620);
}

} // namespace notara
