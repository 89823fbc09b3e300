#pragma once

// The pure half of sync: which versions of a note are its heads, which version they share, and
// what their payloads merge to. Every PC that knows the same versions computes the same result,
// byte for byte, so that merges made on two PCs at once are one and the same version.

#include "storage/note_history.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace notara::sync {

// One known version of a note, without its payload.
struct VersionNode {
    std::vector<std::string> parents;
    std::int64_t madeAt = 0;
    // Ancestors a snapshot named for this version, whose own links were compacted away.
    std::vector<std::string> listedAncestors;
};

// The known versions of one note by id. Parents and listed ancestors may name versions that are
// not known here (not yet arrived, or compacted away before this PC saw them).
using VersionGraph = std::map<std::string, VersionNode>;

// The versions nothing known descends from, sorted by id.
std::vector<std::string> headsOf(const VersionGraph& graph);
// Every id `id` descends from, known or not (not `id` itself).
std::set<std::string> ancestorsOf(const VersionGraph& graph, const std::string& id);
// Among the known versions every head descends from, the newest (madeAt, then id) that is not an
// ancestor of another such version; nothing when the heads share none.
std::optional<std::string> mergeBase(const VersionGraph& graph, const std::vector<std::string>& heads);

// A payload in the one form the store writes: compactJson(Note::fromJson(p).toJson()), read with a
// fixed clock so that every PC reads a payload the same way. Nothing when the text is not a valid
// note payload (notePayloadProblem) or belongs to another note than `noteId`.
std::optional<std::string> canonicalPayload(std::string_view payload, std::string_view noteId);

struct MergeHead {
    std::string versionId;
    std::int64_t madeAt = 0;
    // Canonical.
    std::string payload;
};

struct PayloadMerge {
    std::string payload;
    // Some field was changed to different values by two heads: the winner's value was taken and
    // `otherVersion` is the best-placed head whose value lost.
    bool conflict = false;
    std::string winningVersion;
    std::string otherVersion;
};

// Merges the heads' payloads field by field against the base (none: every differing field is a
// conflict). The winner of a conflict is the head with the latest madeAt, then the greater id.
// Scalars: title with hasAutomaticTitle, folder, both colours, pin, favourite, deletedAt, and the
// body with its styles. Tags as sets, checklist items by id (text and tick as fields of their
// own); createdAt is the earliest and updatedAt the latest of the heads'.
PayloadMerge mergePayloads(const std::optional<std::string>& basePayload,
                           const std::vector<MergeHead>& heads);

// The merge version of `heads` holding `payload`: its id comes from the sorted parent ids and the
// payload, so that PCs merging the same heads make the same version.
NoteVersion mergeVersion(const std::string& noteId, const std::vector<MergeHead>& heads,
                         const std::string& payload);

// A version this PC makes of what changed here (reason kSyncReason), or a purge (no payload). Its
// id comes from everything it holds: two PCs can only make the same id by making the same version,
// and a round repeated after a lost commit makes the same versions again.
NoteVersion contentVersion(const std::string& noteId, std::vector<std::string> parents, std::int64_t madeAt,
                           const std::string& reason, const std::string& payload);

} // namespace notara::sync
