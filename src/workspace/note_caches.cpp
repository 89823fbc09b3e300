#include "workspace/note_caches.h"

#include "model/compact_json.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace notara {

namespace {

// Joins the lower-cased fields of the search text. A query never spans two fields because it
// would have to contain this character, and such a query takes the field-by-field path.
constexpr QChar kFieldSeparator = QChar(u'\0');

// Past this many edits since the last full sort, sorting afresh is cheaper than moving each note.
constexpr std::size_t kMaxIncrementalMoves = 64;

bool matchesFieldByField(const Note& note, const SearchQuery& query) {
    if (query.matches(note.title.toLower()) || query.matches(note.body.toLower()) ||
        query.matches(note.folder.toLower())) {
        return true;
    }
    return std::any_of(note.tags.begin(), note.tags.end(),
                       [&](const QString& tag) { return query.matches(tag.toLower()); });
}

// Stands for a code unit that only the whole lowered text answers for. U+FFFF is no character, and
// would itself need the whole text.
constexpr char16_t kWholeTextOnly = 0xFFFF;

// Per code unit, its lower case as QString::toLower() gives it in any text, where that is one unit
// that composing leaves alone (below the combining marks, or a Hangul syllable); kWholeTextOnly for
// the others: surrogates, letters that lower to two units, marks and everything composing may change.
const std::vector<char16_t>& lowerUnits() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> units(0x10000, kWholeTextOnly);
        for (char32_t c = 0; c < 0xD800; ++c) {
            const QString lower = QString(QChar(char16_t(c))).toLower();
            const char16_t unit = lower.size() == 1 ? lower.front().unicode() : kWholeTextOnly;
            if (unit < 0x300 || (unit >= 0xAC00 && unit <= 0xD7A3)) {
                units[c] = unit;
            }
        }
        return units;
    }();
    return table;
}

// Whether the search text's rules come down to "the lowered text contains the query": a query of
// units that lower to themselves and that compose with nothing, with no Hangul letter (which also
// stands for syllables) and no syllable still being composed.
bool isPlainQuery(const SearchQuery& query) {
    const QString& text = query.text();
    // The list shown at start passes an empty query; the table is built for the first real one.
    if (text.isEmpty()) {
        return !query.isComposingLast();
    }
    const std::vector<char16_t>& lower = lowerUnits();
    const bool plainUnits = std::all_of(text.begin(), text.end(), [&lower](QChar c) {
        return c.unicode() != kWholeTextOnly && lower[c.unicode()] == c.unicode();
    });
    return plainUnits && !query.isComposingLast();
}

// Whether `field`, lower-cased, contains the plain query `query`, told without lowering it;
// nothing when the field holds a unit only the whole lowered text answers for and no match comes
// before it.
std::optional<bool> containsLowered(const QString& field, const QString& query) {
    const std::vector<char16_t>& lower = lowerUnits();
    const char16_t* units = reinterpret_cast<const char16_t*>(field.utf16());
    const qsizetype size = field.size();
    const qsizetype count = query.size();
    const char16_t* wanted = reinterpret_cast<const char16_t*>(query.utf16());
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t first = lower[units[at]];
        if (first == kWholeTextOnly) {
            return std::nullopt;
        }
        // A unit of the whole text only never equals a query unit, so it ends a comparison as a
        // mismatch; the loop still stops at it before deciding that nothing matched.
        if (first == wanted[0] && at + count <= size) {
            qsizetype i = 1;
            while (i < count && lower[units[at + i]] == wanted[i]) {
                ++i;
            }
            if (i == count) {
                return true;
            }
        }
    }
    return false;
}

// For a plain query, the answer from the note's own fields, lowering none of them, where they
// allow it: a query never spans two fields of the search text.
std::optional<bool> matchesUnlowered(const Note& note, const QString& query) {
    bool unanswered = false;
    const auto field = [&](const QString& text) {
        const std::optional<bool> found = containsLowered(text, query);
        unanswered = unanswered || !found;
        return found.value_or(false);
    };
    if (field(note.title) || field(note.body) || field(note.folder) ||
        std::any_of(note.tags.begin(), note.tags.end(), field)) {
        return true;
    }
    return unanswered ? std::nullopt : std::optional<bool>(false);
}

// A unit's bit in a note's set of units: the letters and digits of ASCII each have one of their own,
// the other units share the rest.
std::uint64_t unitBit(char16_t lowered) {
    constexpr unsigned kDigitsFrom = 26;
    constexpr unsigned kSharedFrom = 36;
    unsigned bit = kSharedFrom + lowered % (64 - kSharedFrom);
    if (lowered >= u'a' && lowered <= u'z') {
        bit = unsigned(lowered - u'a');
    } else if (lowered >= u'0' && lowered <= u'9') {
        bit = kDigitsFrom + unsigned(lowered - u'0');
    }
    return std::uint64_t(1) << bit;
}

constexpr std::uint64_t kAllUnits = ~std::uint64_t(0);

// The bits of every unit of the note's lowered fields; all of them where a unit lowers only in the
// context of the whole text, since then the lowered text may hold units the fields do not show.
std::uint64_t unitsOfNote(const Note& note) {
    const std::vector<char16_t>& lower = lowerUnits();
    std::uint64_t units = 0;
    bool wholeTextOnly = false;
    const auto add = [&](const QString& field) {
        for (const QChar c : field) {
            const char16_t unit = lower[c.unicode()];
            wholeTextOnly = wholeTextOnly || unit == kWholeTextOnly;
            units |= unitBit(unit);
        }
    };
    add(note.title);
    add(note.body);
    add(note.folder);
    for (const QString& tag : note.tags) {
        add(tag);
    }
    return wholeTextOnly ? kAllUnits : units;
}

// The bits of a plain query's units: a note's fields can contain the query only if they hold them all.
std::uint64_t unitsOfQuery(const QString& query) {
    std::uint64_t units = 0;
    for (const QChar c : query) {
        units |= unitBit(c.unicode());
    }
    return units;
}

bool passesFilters(const Note& note, const std::optional<QString>& folder,
                   const std::optional<QString>& tag) {
    return (!folder || note.folder == *folder) && (!tag || note.tags.contains(*tag));
}

} // namespace

QString searchTextOf(const Note& note) {
    QString text = note.title.toLower();
    text += kFieldSeparator;
    text += note.body.toLower();
    text += kFieldSeparator;
    text += note.folder.toLower();
    for (const QString& tag : note.tags) {
        text += kFieldSeparator;
        text += tag.toLower();
    }
    return text;
}

bool NoteCaches::displaysBefore(const Note& a, const Note& b) {
    if (a.isPinned != b.isPinned) {
        return a.isPinned;
    }
    if (a.isFavorite != b.isFavorite) {
        return a.isFavorite;
    }
    return a.updatedAt.isAfter(b.updatedAt);
}

void NoteCaches::noteChanged(std::size_t index) {
    Entry& entry = entries_[index];
    entry.stamp = 0;
    entry.searchText.reset();
    entry.searchKey = {};
    entry.unitsKnown = false;
    entry.compactText.reset();
    payloads_[index] = PreparedPayload{};
    if (!entry.queued) {
        entry.queued = true;
        stale_.push_back(index);
    }
    ++generation_;
    if (lastSearch_ && lastSearch_->generation + 1 == generation_ && lastSearch_->edited.size() < kMaxIncrementalMoves) {
        lastSearch_->edited.push_back(index);
        lastSearch_->generation = generation_;
    }
    if (idIndexBuilt_ && idHashes_[index] != qHash(notes_[index].id)) {
        idIndexBuilt_ = false;
    }
    if (!resortAll_) {
        movedSinceSort_.push_back(index);
        resortAll_ = movedSinceSort_.size() > kMaxIncrementalMoves;
    }
}

void NoteCaches::rebuildAll() {
    notesReplaced({});
}

void NoteCaches::notesReplaced(const std::vector<Note>& old) {
    std::vector<Entry> oldEntries = std::move(entries_);
    std::vector<PreparedPayload> oldPayloads = std::move(payloads_);
    entries_.assign(notes_.size(), Entry{});
    payloads_.assign(notes_.size(), PreparedPayload{});
    if (oldEntries.size() != old.size() || oldPayloads.size() != old.size()) {
        listChanged();
        return;
    }

    // Usually the list kept its order around an append or a removal, so most notes are found at
    // their old place or by id; an entry is reused only when its note is unchanged and it holds
    // something worth keeping.
    std::vector<bool> used(old.size(), false);
    std::unordered_map<QString, std::size_t> oldIndex;
    bool indexBuilt = false;
    const auto reusable = [&](std::size_t k, const Note& note) {
        return k < old.size() && !used[k] &&
               (oldPayloads[k].text || oldEntries[k].searchText || oldEntries[k].unitsKnown ||
                oldEntries[k].compactText) &&
               old[k].id == note.id && old[k] == note;
    };
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        std::optional<std::size_t> match;
        if (reusable(i, notes_[i])) {
            match = i;
        } else {
            if (!indexBuilt) {
                oldIndex.reserve(old.size());
                for (std::size_t k = 0; k < old.size(); ++k) {
                    oldIndex.try_emplace(old[k].id, k);
                }
                indexBuilt = true;
            }
            const auto found = oldIndex.find(notes_[i].id);
            if (found != oldIndex.end() && reusable(found->second, notes_[i])) {
                match = found->second;
            }
        }
        if (match) {
            used[*match] = true;
            entries_[i] = std::move(oldEntries[*match]);
            payloads_[i] = std::move(oldPayloads[*match]);
        }
    }
    listChanged();
}

void NoteCaches::notesKept(const std::vector<std::size_t>& kept) {
    if (kept.size() != notes_.size() || (!kept.empty() && kept.back() >= entries_.size())) {
        rebuildAll();
        return;
    }
    std::vector<Entry> keptEntries;
    std::vector<PreparedPayload> keptPayloads;
    keptEntries.reserve(kept.size());
    keptPayloads.reserve(kept.size());
    for (const std::size_t k : kept) {
        keptEntries.push_back(std::move(entries_[k]));
        keptPayloads.push_back(std::move(payloads_[k]));
    }
    entries_ = std::move(keptEntries);
    payloads_ = std::move(keptPayloads);
    listChanged();
}

void NoteCaches::notesLoaded(std::vector<PreparedPayload> stored) {
    entries_.assign(notes_.size(), Entry{});
    payloads_.assign(notes_.size(), PreparedPayload{});
    for (std::size_t i = 0; i < notes_.size() && i < stored.size(); ++i) {
        // The text alone serves: the store knows it as its own, and the decoded payload it was read
        // from would take more memory than the note itself.
        if (stored[i].text) {
            payloads_[i].text = std::move(stored[i].text);
        }
    }
    listChanged();
}

void NoteCaches::storeReplaced() {
    for (std::size_t i = 0; i < payloads_.size(); ++i) {
        if (!payloads_[i].payload && payloads_[i].text) {
            payloads_[i] = PreparedPayload{};
            if (!entries_[i].queued) {
                entries_[i].queued = true;
                stale_.push_back(i);
            }
        }
    }
}

void NoteCaches::listChanged() {
    stale_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].queued = !payloads_[i].text;
        if (entries_[i].queued) {
            stale_.push_back(i);
        }
    }
    alignedData_ = notes_.data();
    idIndexBuilt_ = false;
    ++generation_;
    resortAll_ = true;
    movedSinceSort_.clear();
    lastSearch_.reset();
    preparedUpTo_ = 0;
}

void NoteCaches::noteAppended() {
    if (entries_.size() + 1 != notes_.size()) {
        rebuildAll();
        return;
    }
    const std::size_t index = notes_.size() - 1;
    entries_.push_back(Entry{});
    payloads_.push_back(PreparedPayload{});
    entries_[index].queued = true;
    stale_.push_back(index);
    ++generation_;
    // At most half the slots are used, so that probes stay short.
    if (idIndexBuilt_ && 2 * notes_.size() <= idSlots_.size()) {
        idHashes_.push_back(qHash(notes_[index].id));
        enterId(index, idHashes_.back());
    } else {
        idIndexBuilt_ = false;
    }
    lastSearch_.reset();
    // The sorted list and the last search hold pointers into the list; when the append moved the
    // storage they point into freed memory and everything is sorted afresh. Capacity grows
    // geometrically, so that happens only a handful of times over a session.
    if (alignedData_ != notes_.data()) {
        alignedData_ = notes_.data();
        resortAll_ = true;
        movedSinceSort_.clear();
    } else if (!resortAll_) {
        movedSinceSort_.push_back(index);
        resortAll_ = movedSinceSort_.size() > kMaxIncrementalMoves;
    }
}

void NoteCaches::buildIdIndex() {
    std::size_t slotCount = 16;
    while (slotCount < 2 * notes_.size()) {
        slotCount *= 2;
    }
    idSlots_.assign(slotCount, 0);
    idHashes_.resize(notes_.size());
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        idHashes_[i] = qHash(notes_[i].id);
        enterId(i, idHashes_[i]);
    }
    idIndexBuilt_ = true;
}

void NoteCaches::enterId(std::size_t index, std::size_t hash) {
    const std::size_t mask = idSlots_.size() - 1;
    // Linear probing: of two notes with one id, the earlier sits earlier on the probe path, so a
    // lookup reaches the first one.
    std::size_t slot = hash & mask;
    while (idSlots_[slot] != 0) {
        slot = (slot + 1) & mask;
    }
    idSlots_[slot] = std::uint32_t(index + 1);
}

std::optional<std::size_t> NoteCaches::indexOf(const QString& id) {
    if (!idIndexBuilt_) {
        buildIdIndex();
    }
    const std::size_t hash = qHash(id);
    const std::size_t mask = idSlots_.size() - 1;
    for (std::size_t slot = hash & mask; idSlots_[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t index = idSlots_[slot] - 1;
        if (idHashes_[index] == hash && notes_[index].id == id) {
            return index;
        }
    }
    return std::nullopt;
}

std::span<const PreparedPayload> NoteCaches::payloads() {
    for (const std::size_t index : stale_) {
        if (!payloads_[index].text) {
            payloads_[index] = PreparedPayload::fromJson(notes_[index].toJson());
        }
        entries_[index].queued = false;
    }
    stale_.clear();
    return payloads_;
}

std::size_t NoteCaches::unconvertedSize() const {
    // A checklist item costs its id and its members' names beside its text.
    constexpr std::size_t kItemOverhead = 48;
    std::size_t size = 0;
    for (const std::size_t index : stale_) {
        if (payloads_[index].text) {
            continue;
        }
        const Note& note = notes_[index];
        size += std::size_t(note.title.size() + note.body.size() + note.folder.size());
        for (const ChecklistItem& item : note.checklistItems) {
            size += std::size_t(item.text.size()) + kItemOverhead;
        }
    }
    return size;
}

DeferredPayloads NoteCaches::deferPayloads() {
    DeferredPayloads deferred;
    deferred.payloads = payloads_;
    for (const std::size_t index : stale_) {
        if (payloads_[index].text) {
            continue;
        }
        Entry& entry = entries_[index];
        if (entry.stamp == 0) {
            entry.stamp = ++lastStamp_;
        }
        deferred.conversions.push_back({index, notes_[index], entry.stamp});
    }
    return deferred;
}

void NoteCaches::adoptPayload(std::size_t index, std::uint64_t stamp, PreparedPayload payload) {
    if (index >= entries_.size() || entries_[index].stamp != stamp || payloads_[index].text ||
        !payload.text) {
        return;
    }
    // Still listed in stale_; payloads() passes over an entry that has its payload.
    payloads_[index] = std::move(payload);
}

std::shared_ptr<const std::string> NoteCaches::knownCompactText(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.compactText && payloads_[index].payload && payloads_[index].text) {
        // A payload prepared from the note itself: its text is the note's, byte for byte.
        entry.compactText = payloads_[index].text;
    }
    return entry.compactText;
}

std::shared_ptr<const std::string> NoteCaches::compactText(std::size_t index) {
    if (std::shared_ptr<const std::string> known = knownCompactText(index)) {
        return known;
    }
    entries_[index].compactText =
        std::make_shared<const std::string>(fastCompactJson(notes_[index].toJson()));
    return entries_[index].compactText;
}

std::uint64_t NoteCaches::conversionStamp(std::size_t index) {
    Entry& entry = entries_[index];
    if (entry.stamp == 0) {
        entry.stamp = ++lastStamp_;
    }
    return entry.stamp;
}

void NoteCaches::adoptCompactText(std::size_t index, std::uint64_t stamp,
                                  std::shared_ptr<const std::string> text) {
    if (index >= entries_.size() || entries_[index].stamp != stamp || !text) {
        return;
    }
    entries_[index].compactText = std::move(text);
}

void DeferredPayloads::convert() {
    for (Conversion& conversion : conversions) {
        payloads[conversion.index] = PreparedPayload::fromJson(conversion.note.toJson());
    }
}

const std::vector<const Note*>& NoteCaches::sortedActive() {
    if (sortedGeneration_ == generation_) {
        return sortedActive_;
    }
    const auto order = [](const Note* a, const Note* b) { return displaysBefore(*a, *b); };
    if (resortAll_) {
        sortedActive_.clear();
        for (const Note& note : notes_) {
            if (!note.isTrashed()) {
                sortedActive_.push_back(&note);
            }
        }
        std::stable_sort(sortedActive_.begin(), sortedActive_.end(), order);
    } else {
        // Only the moved notes changed their keys: the others are still in order around them.
        std::sort(movedSinceSort_.begin(), movedSinceSort_.end());
        movedSinceSort_.erase(std::unique(movedSinceSort_.begin(), movedSinceSort_.end()),
                              movedSinceSort_.end());
        std::erase_if(sortedActive_, [&](const Note* note) {
            return std::binary_search(movedSinceSort_.begin(), movedSinceSort_.end(),
                                      std::size_t(note - notes_.data()));
        });
        for (const std::size_t index : movedSinceSort_) {
            const Note* note = &notes_[index];
            if (!note->isTrashed()) {
                sortedActive_.insert(
                    std::upper_bound(sortedActive_.begin(), sortedActive_.end(), note, order), note);
            }
        }
    }
    movedSinceSort_.clear();
    resortAll_ = false;
    sortedGeneration_ = generation_;
    return sortedActive_;
}

const QString& NoteCaches::searchText(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.searchText) {
        entry.searchText = searchTextOf(notes_[index]);
        entry.searchKey = SearchKey::of(*entry.searchText);
    }
    return *entry.searchText;
}

std::uint64_t NoteCaches::unitsOf(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.unitsKnown) {
        entry.units = unitsOfNote(notes_[index]);
        entry.unitsKnown = true;
    }
    return entry.units;
}

bool NoteCaches::prepareSearch(std::size_t count) {
    const std::size_t end = std::min(entries_.size(), preparedUpTo_ + count);
    for (; preparedUpTo_ < end; ++preparedUpTo_) {
        unitsOf(preparedUpTo_);
    }
    return preparedUpTo_ == entries_.size();
}

bool NoteCaches::matches(std::size_t index, const SearchQuery& query,
                         std::optional<std::uint64_t> queryUnits) {
    if (query.isEmpty()) {
        return true;
    }
    if (query.text().contains(kFieldSeparator)) {
        return matchesFieldByField(notes_[index], query);
    }
    // Most notes lack a unit of a plain query; their units were gathered ahead (prepareSearch), so
    // the first search after loading reads only the notes that may match.
    if (queryUnits && (unitsOf(index) & *queryUnits) != *queryUnits) {
        return false;
    }
    // A plain query is answered straight from the fields of most notes, so searching builds and
    // keeps no lowered copy of them.
    if (!entries_[index].searchText && queryUnits) {
        if (const std::optional<bool> found = matchesUnlowered(notes_[index], query.text())) {
            return *found;
        }
    }
    const QString& text = searchText(index);
    return query.matches(text, entries_[index].searchKey);
}

void NoteCaches::catchUpLastSearch() {
    if (!lastSearch_ || lastSearch_->generation != generation_ || lastSearch_->edited.empty()) {
        return;
    }
    LastSearch& last = *lastSearch_;
    std::vector<char> matched(notes_.size(), 0);
    for (const Note* note : last.result) {
        matched[std::size_t(note - notes_.data())] = 1;
    }
    const std::optional<std::uint64_t> queryUnits =
        isPlainQuery(last.query) ? std::optional(unitsOfQuery(last.query.text())) : std::nullopt;
    for (const std::size_t index : last.edited) {
        const Note& note = notes_[index];
        matched[index] = !note.isTrashed() && passesFilters(note, last.folder, last.tag) &&
                         matches(index, last.query, queryUnits);
    }
    last.edited.clear();
    // The edited notes may have moved in the display order too; the order of the result is theirs.
    last.result.clear();
    for (const Note* note : sortedActive()) {
        if (matched[std::size_t(note - notes_.data())] != 0) {
            last.result.push_back(note);
        }
    }
}

std::vector<const Note*> NoteCaches::search(const SearchQuery& query, const std::optional<QString>& folder,
                                            const std::optional<QString>& tag) {
    const std::vector<const Note*>& sorted = sortedActive();
    catchUpLastSearch();
    // A longer query that contains the previous one, or one more letter of a syllable being
    // composed, can only match what that one matched.
    const bool narrows = lastSearch_ && lastSearch_->generation == generation_ &&
                         lastSearch_->folder == folder && lastSearch_->tag == tag &&
                         query.narrows(lastSearch_->query);
    if (narrows && query == lastSearch_->query) {
        return lastSearch_->result;
    }
    const std::optional<std::uint64_t> queryUnits =
        isPlainQuery(query) ? std::optional(unitsOfQuery(query.text())) : std::nullopt;
    std::vector<const Note*> result;
    if (narrows) {
        for (const Note* note : lastSearch_->result) {
            if (matches(std::size_t(note - notes_.data()), query, queryUnits)) {
                result.push_back(note);
            }
        }
    } else {
        for (const Note* note : sorted) {
            if (passesFilters(*note, folder, tag) &&
                matches(std::size_t(note - notes_.data()), query, queryUnits)) {
                result.push_back(note);
            }
        }
    }
    lastSearch_ = LastSearch{generation_, query, folder, tag, result, {}};
    return result;
}

} // namespace notara
