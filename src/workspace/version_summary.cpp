/*
 * Reduces a note comparison to what the version list shows: character counts for the body and a
 * yes or no for each other aspect, with either colour changing counted as one.
 */
#include "workspace/version_summary.h"

namespace notara {

VersionChanges versionChanges(const NoteDiff& diff) {
    return VersionChanges{
        .insertedCharacters = diff.body.insertedCharacters,
        .deletedCharacters = diff.body.deletedCharacters,
        .styles = diff.body.stylesChanged(),
        .title = diff.title.changed(),
        .folder = diff.folder.has_value(),
        .tags = diff.tagsChanged(),
        .color = diff.lightColor.has_value() || diff.darkColor.has_value(),
        .pin = diff.pinned.has_value(),
        .favorite = diff.favorite.has_value(),
        .checklist = diff.checklistChanged(),
    };
}

} // namespace notara
