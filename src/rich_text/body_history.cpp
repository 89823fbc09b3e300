/*
 * Keeps undo and redo for note bodies as small splices against the current body, and holds one
 * such history per note id within shared limits. Recording compares the new body with the current
 * one, cuts out the stretch that differs and either grows the latest step or pushes a new one;
 * undo and redo apply the same splice in opposite directions. A step's position only makes sense
 * for the body it was recorded on, so steps are replayed strictly from the top of their stack.
 * Recording enforces the step limit alone, while the byte limit is applied when a note is attached
 * or touched.
 */
#include "rich_text/body_history.h"

#include "rich_text/common_span.h"

#include <algorithm>
#include <utility>

namespace notara {

namespace {

// A letter, digit or combining mark (Hangul syllables and jamo included), or half of a pair that
// encodes one: the units a word is made of.
bool isWordUnit(QChar unit) {
    // A single code unit cannot tell which character a surrogate pair encodes, so each surrogate
    // counts as part of a word.
    return unit.isLetterOrNumber() || unit.isMark() || unit.isSurrogate();
}

StyledBody slice(const StyledBody& body, int from, int to) {
    return StyledBody(body.text.mid(from, to - from),
                      std::vector<StyleMask>(body.styles.begin() + from, body.styles.begin() + to));
}

StyledBody joined(const StyledBody& first, const StyledBody& second) {
    StyledBody result = first;
    result.text += second.text;
    result.styles.insert(result.styles.end(), second.styles.begin(), second.styles.end());
    return result;
}

int lengthOf(const StyledBody& body) {
    return int(body.text.size());
}

// An invalid selection becomes a cursor at the fallback position; a valid one is only cut back to
// the text length.
TextSelection clampedSelection(TextSelection selection, int fallback, int length) {
    if (!selection.isValid()) {
        return TextSelection::collapsed(fallback);
    }
    return TextSelection{std::min(selection.base, length), std::min(selection.extent, length)};
}

} // namespace

// At least one step is kept, since a limit of 0 would make record drop the step it has just
// pushed.
BodyHistory::BodyHistory(StyledBody current, std::size_t maxSteps)
    : current_(std::move(current)), maxSteps_(std::max<std::size_t>(maxSteps, 1)) {
    current_.styles.resize(std::size_t(current_.text.size()), StyleMask(0));
}

// Each unit costs 3 bytes, so replacing 2 units by 5 counts 21 bytes plus sizeof(Step). A step
// must be measured again whenever it grows, or stepBytes_ drifts from the sum over both stacks.
std::size_t BodyHistory::bytesOf(const Step& step) {
    const std::size_t units = std::size_t(step.before.text.size() + step.after.text.size());
    return units * (sizeof(char16_t) + sizeof(StyleMask)) + sizeof(Step);
}

bool BodyHistory::record(StyledBody after, TextSelection selectionBefore, TextSelection selectionAfter,
                         BodyEditSource source, std::int64_t atMicroseconds) {
    const StyledBody& old = current_;
    const int oldLength = lengthOf(old);
    const int newLength = lengthOf(after);
    if (std::size_t(newLength) != after.styles.size()) {
        // Masks out of step with their text describe no body; the history cannot follow it.
        *this = BodyHistory(StyledBody(after.text), maxSteps_);
        return false;
    }
    const std::size_t shorter = std::size_t(std::min(oldLength, newLength));
    // The change begins where either text or masks first differ, so a style toggle over unchanged
    // text is still found.
    int position = int(std::min(commonPrefixLength(old.text.constData(), after.text.constData(), shorter),
                                commonPrefixLength(old.styles.data(), after.styles.data(), shorter)));
    // The redo steps survive this exit, because the body they apply to has not changed.
    if (position == oldLength && oldLength == newLength) {
        open_ = false;
        return false;
    }
    // Where the inserted text repeats its neighbours the cursor tells where it went, and a selection
    // typed over counts as replaced whole, as the controller sees it.
    int replacedEnd = position;
    // With "aa" and the cursor at 1, typing "a" gives a common prefix of 2, but the selection
    // pulls position back to 1. The suffix is then 1, and the step inserts "a" at 1 rather than at
    // 2.
    if (selectionBefore.isValid()) {
        position = std::min(position, std::min(selectionBefore.start(), oldLength));
        replacedEnd = std::max(position, std::min(selectionBefore.end(), oldLength));
    }
    // The suffix may not reach back into the prefix or the replaced selection. For "abab" cut to
    // "ab" without a selection the limit is 0; a suffix of 2 would put newEnd before position.
    const std::size_t limit =
        std::size_t(std::max(0, std::min(oldLength - replacedEnd, newLength - position)));
    const int suffix = int(std::min(commonSuffixLength(old.text.constData(), std::size_t(oldLength),
                                                       after.text.constData(), std::size_t(newLength), limit),
                                    commonSuffixLength(old.styles.data(), std::size_t(oldLength),
                                                       after.styles.data(), std::size_t(newLength), limit)));
    const int oldEnd = oldLength - suffix;
    const int newEnd = newLength - suffix;

    // The old stretch is copied while old still refers to the previous body; current_ is
    // overwritten further down.
    Step change;
    change.position = position;
    change.before = slice(old, position, oldEnd);
    change.after = slice(after, position, newEnd);
    change.selectionBefore = selectionBefore;
    change.selectionAfter = selectionAfter;
    change.source = source;
    change.lastAt = atMicroseconds;

    // Undone steps were recorded on a body that this change replaces, so their positions no longer
    // apply.
    clearRedo();
    if (open_ && !undo_.empty()) {
        Step& last = undo_.back();
        const std::size_t bytesBefore = bytesOf(last);
        // A refused merge leaves last untouched, so its bytes already counted in stepBytes_ stay
        // right and the change can be pushed separately.
        if (mergeInto(last, change)) {
            stepBytes_ = stepBytes_ - bytesBefore + bytesOf(last);
            current_ = std::move(after);
            return true;
        }
    }
    stepBytes_ += bytesOf(change);
    undo_.push_back(std::move(change));
    while (undo_.size() > maxSteps_) {
        stepBytes_ -= bytesOf(undo_.front());
        undo_.erase(undo_.begin());
    }
    current_ = std::move(after);
    // The step is left open whatever its source; mergeInto is what keeps pastes, cuts and toggles
    // apart.
    open_ = true;
    return true;
}

bool BodyHistory::mergeInto(Step& last, const Step& change) const {
    if (last.source != BodyEditSource::typing || change.source != BodyEditSource::typing) {
        return false;
    }
    // The pause is measured from the latest merged edit, not from the start of the step, so steady
    // typing can extend one step well beyond two seconds. A clock that runs backwards starts a new
    // step.
    const std::int64_t gap = change.lastAt - last.lastAt;
    if (gap < 0 || gap > kTypingPauseMicroseconds) {
        return false;
    }
    const bool inserts = change.before.text.isEmpty() && !change.after.text.isEmpty();
    const bool deletes = change.after.text.isEmpty() && !change.before.text.isEmpty();
    if (inserts) {
        // Typing on at the end of what this step typed, unless a new word begins after a space.
        if (last.after.text.isEmpty() || last.position + lengthOf(last.after) != change.position) {
            return false;
        }
        // Typing "hi yo" gives the steps "hi " and "yo": the space joins the word before it, and
        // the next letter starts afresh.
        if (isWordUnit(change.after.text.front()) && !isWordUnit(last.after.text.back())) {
            return false;
        }
        last.after = joined(last.after, change.after);
    } else if (deletes && last.after.text.isEmpty()) {
        // After deleting "c" at 2 from "abc", Backspace deletes "b" at 1; 1 + 1 equals 2, so the
        // step becomes "bc" at 1.
        if (change.position + lengthOf(change.before) == last.position) {
            // Backspace: the deleted stretch grows to the left.
            last.before = joined(change.before, last.before);
            last.position = change.position;
        } else if (change.position == last.position) {
            // Forward delete: it grows to the right.
            last.before = joined(last.before, change.before);
        } else {
            return false;
        }
    } else {
        return false;
    }
    // selectionBefore stays that of the first edit, so undo brings back the selection from before
    // the whole step.
    last.selectionAfter = change.selectionAfter;
    last.lastAt = change.lastAt;
    return true;
}

void BodyHistory::applySplice(int position, int removed, const StyledBody& inserted) {
    current_.text.replace(position, removed, inserted.text);
    // Text and masks get the same splice to stay in step. The erase invalidates first, hence the
    // fresh iterator for the insert.
    const auto first = current_.styles.begin() + position;
    current_.styles.erase(first, first + removed);
    current_.styles.insert(current_.styles.begin() + position, inserted.styles.begin(),
                           inserted.styles.end());
}

std::optional<BodyEditState> BodyHistory::undo() {
    return replay(undo_, redo_, true);
}

std::optional<BodyEditState> BodyHistory::redo() {
    return replay(redo_, undo_, false);
}

std::optional<BodyEditState> BodyHistory::replay(std::vector<Step>& from, std::vector<Step>& to,
                                                 bool backwards) {
    if (from.empty()) {
        return std::nullopt;
    }
    // removed and inserted refer into this local step, so it moves to the other stack only after
    // its last use. stepBytes_ covers both stacks and needs no change.
    Step step = std::move(from.back());
    from.pop_back();
    const StyledBody& removed = backwards ? step.after : step.before;
    const StyledBody& inserted = backwards ? step.before : step.after;
    applySplice(step.position, lengthOf(removed), inserted);
    const TextSelection selection = backwards ? step.selectionBefore : step.selectionAfter;
    BodyEditState state{current_,
                        clampedSelection(selection, step.position + lengthOf(inserted), lengthOf(current_))};
    to.push_back(std::move(step));
    open_ = false;
    return state;
}

void BodyHistory::clearRedo() {
    for (const Step& step : redo_) {
        stepBytes_ -= bytesOf(step);
    }
    redo_.clear();
}

bool BodyHistory::dropOldest() {
    if (!undo_.empty()) {
        // Dropping from the bottom leaves current_ and the later steps valid, since those were
        // recorded on a body that already held this change.
        stepBytes_ -= bytesOf(undo_.front());
        undo_.erase(undo_.begin());
        open_ = open_ && !undo_.empty();
        return true;
    }
    if (!redo_.empty()) {
        // Without the steps below them, the undone steps could never be redone in order anyway.
        clearRedo();
        return true;
    }
    return false;
}

BodyHistory& BodyHistories::attach(const QString& noteId, const StyledBody& body) {
    const auto found = histories_.find(noteId);
    if (found == histories_.end() || found->second.history.current() != body) {
        histories_.insert_or_assign(noteId, Entry{BodyHistory(body, limits_.maxStepsPerNote), 0});
    } else {
        // Typing on after coming back to a note is a new step.
        found->second.history.endStep();
    }
    // Touching spares this note from eviction, so the lookup below succeeds even when maxNotes is
    // 0. The returned reference lasts until the entry is evicted, which attaching or touching
    // another note can do.
    touch(noteId);
    return histories_.at(noteId).history;
}

BodyHistory* BodyHistories::find(const QString& noteId) {
    const auto found = histories_.find(noteId);
    return found == histories_.end() ? nullptr : &found->second.history;
}

const BodyHistory* BodyHistories::find(const QString& noteId) const {
    const auto found = histories_.find(noteId);
    return found == histories_.end() ? nullptr : &found->second.history;
}

void BodyHistories::touch(const QString& noteId) {
    const auto found = histories_.find(noteId);
    if (found != histories_.end()) {
        found->second.lastUse = ++useCounter_;
    }
    enforceLimits(noteId);
}

std::size_t BodyHistories::stepBytes() const {
    std::size_t total = 0;
    for (const auto& [id, entry] : histories_) {
        total += entry.history.stepBytes();
    }
    return total;
}

void BodyHistories::enforceLimits(const QString& spared) {
    // The least recently used entry other than the spared one, optionally only among those with steps.
    const auto leastRecent = [&](bool withSteps) {
        auto chosen = histories_.end();
        for (auto it = histories_.begin(); it != histories_.end(); ++it) {
            // Histories without steps are passed over when bytes are needed, as they have none to
            // give.
            if (it->first == spared || (withSteps && it->second.history.stepBytes() == 0)) {
                continue;
            }
            if (chosen == histories_.end() || it->second.lastUse < chosen->second.lastUse) {
                chosen = it;
            }
        }
        return chosen;
    };
    while (histories_.size() > limits_.maxNotes) {
        const auto victim = leastRecent(false);
        if (victim == histories_.end()) {
            break;
        }
        histories_.erase(victim);
    }
    std::size_t total = stepBytes();
    while (total > limits_.maxBytes) {
        // The victim is chosen again after each dropped step, so an emptied history gives way to
        // the next. The spared note pays only once the others have no steps left, and may then
        // lose even its newest one.
        auto victim = leastRecent(true);
        if (victim == histories_.end()) {
            victim = histories_.find(spared);
        }
        if (victim == histories_.end()) {
            break;
        }
        BodyHistory& history = victim->second.history;
        const std::size_t before = history.stepBytes();
        if (!history.dropOldest()) {
            break;
        }
        total = total - before + history.stepBytes();
    }
}

} // namespace notara
