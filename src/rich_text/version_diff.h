#pragma once

#include "model/note.h"
#include "model/styled_body.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace notara {

// How two versions of a note differ, for the history view: the title and the body as runs of
// same, deleted, inserted and restyled text, and the plain fields that changed.
//
// Texts are compared by user-perceived character (grapheme cluster): a cut never falls inside a
// surrogate pair, an emoji sequence or a Hangul syllable, precomposed or spelled as jamo, so a
// syllable changed in the middle of a word shows as that syllable deleted and the new one inserted.

enum class SegmentKind : std::uint8_t {
    same,     // in both versions, with the same styles
    deleted,  // only in the older version
    inserted, // only in the newer version
    restyled, // in both versions with the same text, but other styles
};

struct DiffSegment {
    SegmentKind kind = SegmentKind::same;
    QString text;
    // Body segments only, one per code unit of text: the older masks of deleted text, the newer
    // masks of all other text. Title segments hold none.
    std::vector<StyleMask> masks;
    // Restyled segments only: the masks the text had in the older version.
    std::vector<StyleMask> oldMasks;

    bool operator==(const DiffSegment&) const = default;
};

struct TextDiff {
    // In reading order. Same, deleted and restyled segments spell the older text; same, inserted
    // and restyled segments the newer one. Within one change the deletion comes first.
    std::vector<DiffSegment> segments;
    // Characters (grapheme clusters) in the inserted and the deleted segments.
    std::int64_t insertedCharacters = 0;
    std::int64_t deletedCharacters = 0;
    // The changed stretch was too large and too different to compare finely within the work
    // budget; it is shown whole, deleted and inserted.
    bool coarse = false;

    bool textChanged() const { return insertedCharacters != 0 || deletedCharacters != 0; }
    bool stylesChanged() const;
    bool changed() const { return textChanged() || stylesChanged(); }
    // The two versions put back together from the segments.
    StyledBody older() const;
    StyledBody newer() const;
};

template <typename T> struct FieldChange {
    T older;
    T newer;
    bool operator==(const FieldChange&) const = default;
};

enum class ChecklistChangeKind : std::uint8_t { added, removed, ticked, unticked, edited };

// One change to one checklist item, matched between the versions by item id. An item whose text
// changed and that was ticked too gives two changes.
struct ChecklistChange {
    ChecklistChangeKind kind = ChecklistChangeKind::added;
    QString itemId;
    QString olderText; // empty for an added item
    QString newerText; // empty for a removed item

    bool operator==(const ChecklistChange&) const = default;
};

// The times, the trash and whether the title is the automatic one are not compared: they say when
// and how a version came about, not what it holds.
struct NoteDiff {
    TextDiff title;
    TextDiff body;
    std::optional<FieldChange<QString>> folder;
    // In the order of the version that holds them.
    QStringList tagsAdded;
    QStringList tagsRemoved;
    std::optional<FieldChange<std::int64_t>> lightColor;
    std::optional<FieldChange<std::int64_t>> darkColor;
    std::optional<FieldChange<bool>> pinned;
    std::optional<FieldChange<bool>> favorite;
    // Removed items in their older order first, then the others in their newer order.
    std::vector<ChecklistChange> checklist;
    // The items both versions hold stand in another order.
    bool checklistReordered = false;

    bool checklistChanged() const { return !checklist.empty() || checklistReordered; }
    bool tagsChanged() const { return !tagsAdded.isEmpty() || !tagsRemoved.isEmpty(); }
    bool hasChanges() const;
};

// How a text comparison goes: the equal beginning and end are skipped a block at a time; a
// Myers search over the code units between them finds the changed places; each place, widened to
// whole words, is cut into characters (QTextBoundaryFinder) and searched again, and an equal
// stretch no longer than the changes on both sides of it is folded into them so that the result
// reads as words replaced. Each of the two searches may spend this much work, in diagonals and
// comparisons: a floor for short texts, and a multiple of the changed stretch's length so that
// scattered edits in a long body are still found exactly. Past it the stretch is shown coarse.
// Time and memory stay linear in the text length.
inline constexpr std::int64_t kDiffBudgetFloor = 2'000'000;
inline constexpr std::int64_t kDiffBudgetPerCharacter = 8;

NoteDiff compareVersions(const Note& older, const Note& newer);
TextDiff compareTexts(const QString& older, const QString& newer);
TextDiff compareBodies(const StyledBody& older, const StyledBody& newer);

} // namespace notara
