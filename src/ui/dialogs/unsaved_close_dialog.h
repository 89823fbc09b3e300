#pragma once

#include "ui/dialogs/dialog_parts.h"
#include "workspace/workspace_dialogs.h"

class QDialog;

namespace notara {

// Fills `dialog` with the question asked before closing over unsaved edits: Cancel, "Keep
// recovery copy and close" and the filled "Save again". `answer` is set by the button that closed
// it and stays cancel for Escape or the window's close button.
void buildUnsavedCloseDialog(QDialog& dialog, const UnsavedCloseRequest& request, const DialogColors& colors,
                             UnsavedCloseAnswer& answer);

} // namespace notara
