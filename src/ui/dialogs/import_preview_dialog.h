#pragma once

#include "ui/dialogs/dialog_parts.h"
#include "workspace/workspace_dialogs.h"

class QDialog;

namespace notara {

// Fills `dialog` with the preview of an import: what arrives on a card, the list of what cannot
// come over as it was, then Cancel and the filled Import. Enter imports and Escape cancels, as in
// every question of the window; the dialog accepts only through Import.
void buildImportPreviewDialog(QDialog& dialog, const ImportPreviewRequest& request,
                              const DialogColors& colors);

} // namespace notara
