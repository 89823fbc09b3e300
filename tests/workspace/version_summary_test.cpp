/*
 * Checks that comparing two versions of a note yields a short line naming what changed, in English
 * and Korean, and an empty line when nothing did.
 */
#include "workspace/version_summary.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

Note note() {
    Note n = Note::make("n1", "Plan", "Buy milk", "Work", {"home"}, kDefaultLightNoteColor, DateTime(),
                        DateTime());
    n.checklistItems = {{"i1", "milk", false}};
    return n;
}

TEST(VersionSummary, NamesEachChangedPartOnce) {
    const AppStrings english(QStringLiteral("en"));
    const AppStrings korean(QStringLiteral("ko"));
    EXPECT_EQ(versionSummary(compareVersions(note(), note()), english), "");
    EXPECT_EQ(versionSummary(compareVersions(note(), note()), korean), "");

    Note newer = note();
    // "Buy milk" has 8 characters and "Buy oat milk" has 12, hence the +4.
    newer.body = "Buy oat milk";
    newer.tags = {"home", "shop"};
    newer.checklistItems[0].isChecked = true;
    EXPECT_EQ(versionSummary(compareVersions(note(), newer), english), "+4 characters · tags · checklist");
    EXPECT_EQ(versionSummary(compareVersions(note(), newer), korean), "+4자 · 태그 · 체크리스트");

    // Starts again from the base note, so the earlier body, tag and checklist edits do not show up
    // below.
    newer = note();
    newer.title = "Plans";
    // One style for each of the 8 characters of "Buy milk"; the text stays the same, so only
    // "styles" is reported.
    newer.bodyStyles = std::vector<StyleMask>(8, 1);
    newer.darkColorValue = 0xFF000000;
    newer.isPinned = true;
    newer.isFavorite = true;
    newer.folder = "Home";
    EXPECT_EQ(versionSummary(compareVersions(note(), newer), english),
              "styles · title · folder · color · pin · favorite");
    // A title edit is named, but its characters are not counted with the body's.
    EXPECT_EQ(versionChanges(compareVersions(note(), newer)).insertedCharacters, 0);
}

} // namespace
} // namespace notara
