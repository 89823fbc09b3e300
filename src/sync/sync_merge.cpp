/*
 * Finds the heads of a note's version graph and their common base, merges the heads' payloads
 * field by field, and wraps the result as a new version. headsOf and mergeBase work on ids and
 * links alone, while mergePayloads reads the notes themselves. Nothing here depends on the current
 * time or on the order in which heads are given: ties are broken by madeAt and id, and new ids are
 * hashes of the content. So two PCs that merge the same heads over the same base get the same
 * version.
 */
#include "sync/sync_merge.h"

#include "model/clock.h"
#include "model/json.h"
#include "model/note.h"
#include "storage/validate_notes.h"
#include "sync/sync_engine.h"
#include "sync/sync_file.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <tuple>

namespace notara::sync {

namespace {

// Reading a payload never depends on when or where it is read.
class EpochClock : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(0, true); }
};

const Clock& epochClock() {
    static const EpochClock clock;
    return clock;
}

// Lets reading errors through, unlike canonicalPayload, so an unreadable payload ends the whole
// merge with an exception.
Note noteOf(const std::string& payload) {
    return Note::fromJson(parseJson(payload), epochClock());
}

// The heads in the order conflicts are decided: the latest madeAt first, then the greater id.
struct Side {
    // Borrowed from the caller's list of heads, which must outlive the sides.
    const MergeHead* head;
    Note note;
};

// Collects which heads lost a field to another head's different value.
class ConflictTracker {
public:
    // A rank is a position in the sorted sides: 0 is the winner, and a lower rank goes before a
    // higher one.
    void lost(std::size_t rank) { losers_.insert(rank); }
    bool any() const { return !losers_.empty(); }
    // Ask any() first: an empty set has no first element. The set is ordered, so this is the
    // best-placed loser.
    std::size_t firstLoser() const { return *losers_.begin(); }

private:
    std::set<std::size_t> losers_;
};

// One field over the present sides (ranks into `sides`): the value of the best-placed side that
// changed it from the base; a conflict when sides changed it to different values.
template <typename Get>
auto mergeField(const std::vector<Side>& sides, const std::vector<std::size_t>& present, const Note* base,
                Get get, ConflictTracker& conflicts) {
    using Value = std::decay_t<decltype(get(sides.front().note))>;
    // With base A and sides A, B, C, rank 0 is skipped as unchanged, B is chosen, and rank 2 loses
    // with C. An old value on the winning side thus does not undo another side's change.
    std::optional<Value> chosen;
    for (const std::size_t rank : present) {
        Value value = get(sides[rank].note);
        // Without a base every value counts as changed, so any two different ones conflict.
        if (base != nullptr && value == get(*base)) {
            continue;
        }
        if (!chosen) {
            chosen = std::move(value);
        } else if (!(value == *chosen)) {
            // Two sides that made the same change do not conflict.
            conflicts.lost(rank);
        }
    }
    if (chosen) {
        return *chosen;
    }
    return base != nullptr ? get(*base) : get(sides[present.front()].note);
}

QStringList mergeTags(const std::vector<Side>& sides, const Note* base) {
    QStringList merged;
    // With base a, b and sides (a, c) and (a, b, d) the result is a, c, d: b was removed by the
    // first side. Tags never conflict, so no tracker is needed, and without a base the result is
    // the union.
    const auto inAll = [&sides](const QString& tag) {
        return std::all_of(sides.begin(), sides.end(),
                           [&tag](const Side& side) { return side.note.tags.contains(tag); });
    };
    for (const Side& side : sides) {
        for (const QString& tag : side.note.tags) {
            if (merged.contains(tag)) {
                continue;
            }
            const bool inBase = base != nullptr && base->tags.contains(tag);
            // Kept where no side removed it; added where any side added it.
            if (!inBase || inAll(tag)) {
                merged.append(tag);
            }
        }
    }
    return merged;
}

std::vector<ChecklistItem> mergeChecklist(const std::vector<Side>& sides, const Note* base,
                                          ConflictTracker& conflicts) {
    // The pointer leads into `items` and holds only while that list is unchanged.
    const auto find = [](const std::vector<ChecklistItem>& items, const QString& id) -> const ChecklistItem* {
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&id](const ChecklistItem& item) { return item.id == id; });
        return found == items.end() ? nullptr : &*found;
    };
    // Every id in the winner's order, then the others' in theirs.
    std::vector<QString> ids;
    for (const Side& side : sides) {
        for (const ChecklistItem& item : side.note.checklistItems) {
            if (std::find(ids.begin(), ids.end(), item.id) == ids.end()) {
                ids.push_back(item.id);
            }
        }
    }
    std::vector<ChecklistItem> merged;
    for (const QString& id : ids) {
        const ChecklistItem* baseItem = base != nullptr ? find(base->checklistItems, id) : nullptr;
        std::vector<std::size_t> present;
        std::vector<Side> holders;
        bool changed = false;
        for (std::size_t rank = 0; rank < sides.size(); ++rank) {
            if (const ChecklistItem* item = find(sides[rank].note.checklistItems, id)) {
                present.push_back(rank);
                // An item that is not in the base is new and counts as changed; testing that first
                // also keeps the null pointer from being read.
                changed = changed || baseItem == nullptr || !(*item == *baseItem);
            }
        }
        // Removed on one side and left alone on every other: it goes.
        if (baseItem != nullptr && present.size() < sides.size() && !changed) {
            // If the other side had edited the item, `changed` would be true and the item would
            // stay: an edit beats a removal, without a conflict.
            continue;
        }
        // The item's fields merge like a note's, over the sides that hold it; a stand-in note per
        // side carries the item as its only checklist entry.
        std::vector<Side> itemSides;
        // One entry for each side, even those without the item, so that a rank means the same side
        // here as in `sides`. The lambdas below call front() on the list, which is valid only for
        // the ranks in `present`.
        itemSides.reserve(sides.size());
        for (const Side& side : sides) {
            Note holder;
            if (const ChecklistItem* item = find(side.note.checklistItems, id)) {
                holder.checklistItems.push_back(*item);
            }
            itemSides.push_back(Side{side.head, std::move(holder)});
        }
        Note baseHolder;
        if (baseItem != nullptr) {
            baseHolder.checklistItems.push_back(*baseItem);
        }
        const Note* itemBase = baseItem != nullptr ? &baseHolder : nullptr;
        ChecklistItem item;
        item.id = id;
        // Text and tick are merged apart: when one side rewrites the text and another ticks the
        // item, both changes are kept without a conflict.
        item.text = mergeField(
            itemSides, present, itemBase, [](const Note& n) { return n.checklistItems.front().text; },
            conflicts);
        item.isChecked = mergeField(
            itemSides, present, itemBase, [](const Note& n) { return n.checklistItems.front().isChecked; },
            conflicts);
        merged.push_back(std::move(item));
    }
    return merged;
}

} // namespace

std::vector<std::string> headsOf(const VersionGraph& graph) {
    // Everything some version names as a parent or listed ancestor. With B and C both made from A,
    // this holds A, and the heads are B and C.
    std::set<std::string> below;
    for (const auto& [id, node] : graph) {
        below.insert(node.parents.begin(), node.parents.end());
        below.insert(node.listedAncestors.begin(), node.listedAncestors.end());
    }
    std::vector<std::string> heads;
    for (const auto& [id, node] : graph) {
        if (below.count(id) == 0) {
            heads.push_back(id);
        }
    }
    return heads;
}

std::set<std::string> ancestorsOf(const VersionGraph& graph, const std::string& id) {
    std::set<std::string> seen;
    std::deque<std::string> queue{id};
    while (!queue.empty()) {
        const auto found = graph.find(queue.front());
        queue.pop_front();
        if (found == graph.end()) {
            continue;
        }
        for (const auto* list : {&found->second.parents, &found->second.listedAncestors}) {
            for (const std::string& parent : *list) {
                // Each id is queued once, so shared ancestors are not walked twice and the loop
                // ends even if links form a circle. Ids named by a link but absent from the graph
                // are part of the result.
                if (seen.insert(parent).second) {
                    queue.push_back(parent);
                }
            }
        }
    }
    return seen;
}

std::optional<std::string> mergeBase(const VersionGraph& graph, const std::vector<std::string>& heads) {
    if (heads.empty()) {
        return std::nullopt;
    }
    std::set<std::string> common = ancestorsOf(graph, heads.front());
    for (std::size_t i = 1; i < heads.size() && !common.empty(); ++i) {
        const std::set<std::string> others = ancestorsOf(graph, heads[i]);
        std::erase_if(common, [&others](const std::string& id) { return others.count(id) == 0; });
    }
    // An id known only from a link has no node, and graph.at() below would raise for it.
    std::erase_if(common, [&graph](const std::string& id) { return graph.count(id) == 0; });
    // Leaves out common ancestors that lie below another one. If B follows A, and both heads
    // follow B, the common ones are A and B; A is below B, so B is the base.
    std::set<std::string> belowOthers;
    for (const std::string& id : common) {
        const std::set<std::string> below = ancestorsOf(graph, id);
        belowOthers.insert(below.begin(), below.end());
    }
    std::optional<std::string> best;
    for (const std::string& id : common) {
        if (belowOthers.count(id) != 0) {
            continue;
        }
        // Crossed merges can leave several candidates. The latest madeAt, then the greater id,
        // picks the same one on every PC.
        if (!best ||
            std::make_pair(graph.at(id).madeAt, id) > std::make_pair(graph.at(*best).madeAt, *best)) {
            best = id;
        }
    }
    return best;
}

std::optional<std::string> canonicalPayload(std::string_view payload, std::string_view noteId) {
    try {
        const Json json = parseJson(payload);
        // The payload must name the note it came for, or one note's content could be stored under
        // another's id.
        if (notePayloadProblem(json) != nullptr || memberOrNull(json, "id") != noteId) {
            return std::nullopt;
        }
        // Reading and writing again gives one text for the same content, whatever the spacing of
        // the input.
        return compactJson(Note::fromJson(json, epochClock()).toJson());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// `heads` must not be empty, as the first side is the starting point. A missing base payload makes
// every difference between the heads a conflict.
PayloadMerge mergePayloads(const std::optional<std::string>& basePayload,
                           const std::vector<MergeHead>& heads) {
    std::vector<Side> sides;
    sides.reserve(heads.size());
    for (const MergeHead& head : heads) {
        sides.push_back(Side{&head, noteOf(head.payload)});
    }
    // Descending: madeAt 500 goes before 400 whatever the ids, and at equal times the greater id
    // goes first.
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) {
        return std::tie(a.head->madeAt, a.head->versionId) > std::tie(b.head->madeAt, b.head->versionId);
    });
    std::optional<Note> baseNote;
    if (basePayload) {
        baseNote = noteOf(*basePayload);
    }
    const Note* base = baseNote ? &*baseNote : nullptr;
    std::vector<std::size_t> all(sides.size());
    for (std::size_t rank = 0; rank < all.size(); ++rank) {
        all[rank] = rank;
    }

    ConflictTracker conflicts;
    const auto field = [&](auto get) { return mergeField(sides, all, base, get, conflicts); };
    // Starts as the winner's note, so whatever is not merged below keeps the winner's value.
    Note merged = sides.front().note;
    // Merged as one value, so that the flag always comes from the same side as the title.
    std::tie(merged.title, merged.hasAutomaticTitle) =
        field([](const Note& n) { return std::make_pair(n.title, n.hasAutomaticTitle); });
    // Kept together, so that one side's styles never land on another side's text.
    std::tie(merged.body, merged.bodyStyles) =
        field([](const Note& n) { return std::make_pair(n.body, n.bodyStyles); });
    merged.folder = field([](const Note& n) { return n.folder; });
    merged.colorValue = field([](const Note& n) { return n.colorValue; });
    merged.darkColorValue = field([](const Note& n) { return n.darkColorValue; });
    merged.isPinned = field([](const Note& n) { return n.isPinned; });
    merged.isFavorite = field([](const Note& n) { return n.isFavorite; });
    merged.deletedAt = field([](const Note& n) { return n.deletedAt; });
    merged.tags = mergeTags(sides, base);
    merged.checklistItems = mergeChecklist(sides, base, conflicts);
    // The earliest createdAt and the latest updatedAt of all sides, without regard to the base and
    // without a conflict.
    for (const Side& side : sides) {
        if (side.note.createdAt.isBefore(merged.createdAt)) {
            merged.createdAt = side.note.createdAt;
        }
        if (side.note.updatedAt.isAfter(merged.updatedAt)) {
            merged.updatedAt = side.note.updatedAt;
        }
    }

    PayloadMerge result;
    result.payload = compactJson(merged.toJson());
    // The first side is named even if some fields came from others. With three heads, otherVersion
    // names only the best-placed one that lost a value.
    result.winningVersion = sides.front().head->versionId;
    if (conflicts.any()) {
        result.conflict = true;
        result.otherVersion = sides[conflicts.firstLoser()].head->versionId;
    }
    return result;
}

NoteVersion mergeVersion(const std::string& noteId, const std::vector<MergeHead>& heads,
                         const std::string& payload) {
    NoteVersion version;
    version.noteId = noteId;
    for (const MergeHead& head : heads) {
        version.parents.push_back(head.versionId);
        // The latest time among the heads, not the current one, which would differ from PC to PC.
        version.madeAt = std::max(version.madeAt, head.madeAt);
    }
    // Sorted, so that the order of `heads` does not change the id.
    std::sort(version.parents.begin(), version.parents.end());
    std::string hashed = "merge";
    for (const std::string& parent : version.parents) {
        hashed += parent;
    }
    hashed += payload;
    // The first half of the 64 digits. PCs that merge the same heads to the same payload arrive at
    // one id, and the ledger keeps a single row for it.
    version.id = sha256Hex(hashed).substr(0, 32);
    version.reason = kMergeReason;
    version.payload = payload;
    return version;
}

NoteVersion contentVersion(const std::string& noteId, std::vector<std::string> parents, std::int64_t madeAt,
                           const std::string& reason, const std::string& payload) {
    // Sorted in the function's own copy; the same parents in another order give the same id.
    std::sort(parents.begin(), parents.end());
    // Line breaks keep the parts from running into each other: no id, number or reason holds one,
    // and the payload comes last.
    std::string hashed = reason + '\n' + noteId + '\n';
    for (const std::string& parent : parents) {
        hashed += parent + ' ';
    }
    // For reason r, note n, parents p2 and p1 and time 5, the lines hashed are r, n, "p1 p2 ", 5
    // and then the payload. A change to this layout would give the same content a different id.
    hashed += '\n' + std::to_string(madeAt) + '\n' + payload;
    return NoteVersion{sha256Hex(hashed).substr(0, 32), noteId, std::move(parents), madeAt, reason, payload};
}

} // namespace notara::sync
