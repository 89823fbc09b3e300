#pragma once

#include "rich_text/version_diff.h"
#include "strings/app_strings.h"

namespace notara {

// What a comparison of two versions tells the list of versions, which names changed parts, not
// how they changed.
VersionChanges versionChanges(const NoteDiff& diff);

// The one line under a version: "+12 −3 characters · tags", empty for a version that changed
// nothing.
inline QString versionSummary(const NoteDiff& diff, const AppStrings& strings) {
    return strings.versionSummary(versionChanges(diff));
}

} // namespace notara
