#pragma once

#include "ui/dialogs/dialog_parts.h"
#include "workspace/workspace_dialogs.h"

#include <optional>

class QDialog;

namespace notara {

struct HelpDialogLook {
    DialogColors colors;
    // Headings and guide titles, already scaled by the user's font size.
    int headingPixelSize = 16;
    int tileTitlePixelSize = 15;
    // The most the dialog may grow; the content scrolls beyond it.
    int maxHeight = 640;
};

// Fills `dialog` with the help page: the guide's hints, the shortcuts (unless the request leaves
// them out), feedback, the versions with the update-website button, and Cancel beside the feedback
// button. When the feedback button's operation ends with the dialog still open, `outcome` takes
// its result and the dialog closes; a dialog closed meanwhile leaves `outcome` empty.
void buildHelpDialog(QDialog& dialog, const HelpRequest& request, const HelpDialogLook& look,
                     std::optional<bool>& outcome);

} // namespace notara
