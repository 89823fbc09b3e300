#pragma once

#include "model/styled_body.h"
#include "rich_text/text_editing_value.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace notara {

// Where a change of the body came from; it decides whether the change may join the step before it.
enum class BodyEditSource {
    typing,      // keys and committed input-method compositions
    paste,       // pasted or dropped text: always a step of its own
    cut,         // always a step of its own
    styleToggle, // a style toggled on a selection: always a step of its own
};

// One change the user made in the body field, as the field hands it over: the body after it, and the
// selection just before and just after it.
struct BodyChange {
    StyledBody body;
    TextSelection selectionBefore;
    TextSelection selectionAfter;
    BodyEditSource source = BodyEditSource::typing;
};

// A body as undo or redo leaves it: text, masks and the selection to show.
struct BodyEditState {
    StyledBody body;
    TextSelection selection;
};

// The undo and redo steps of one note's body. It holds the body as last recorded and, per step, only
// the stretch that changed (its text and masks before and after), so undoing restores text and styles
// exactly while a long note costs no more per step than what was typed.
//
// Typing is grouped the way people expect to take it back: a step grows while the user keeps typing
// at its end, or keeps deleting at its edge, without a pause of more than kTypingPause; a word begun
// after a space or punctuation starts a new step. Pastes, cuts, style toggles, replaced selections
// and anything after an undo or a cursor jump are steps of their own.
class BodyHistory {
public:
    static constexpr std::int64_t kTypingPauseMicroseconds = 2'000'000;
    static constexpr std::size_t kDefaultMaxSteps = 500;

    explicit BodyHistory(StyledBody current, std::size_t maxSteps = kDefaultMaxSteps);

    // The body after the latest recorded change, undo or redo.
    const StyledBody& current() const { return current_; }

    // Records the change from current() to `after`. `selectionBefore` is the selection just before
    // the change (it also places the edit where repeated letters leave it ambiguous), `selectionAfter`
    // the one after it; `atMicroseconds` is the time of the change. Returns false when nothing
    // changed; that still ends the current typing step.
    bool record(StyledBody after, TextSelection selectionBefore, TextSelection selectionAfter,
                BodyEditSource source, std::int64_t atMicroseconds);
    // The next change starts a step of its own.
    void endStep() { open_ = false; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }

    // Takes back the latest step or puts back the latest undone one; none when there is none.
    std::optional<BodyEditState> undo();
    std::optional<BodyEditState> redo();

    // What the steps hold, in bytes (text, masks and a fixed cost per step).
    std::size_t stepBytes() const { return stepBytes_; }
    // Forgets the oldest undo step, or the redo steps when there is no undo step; false when empty.
    bool dropOldest();

private:
    struct Step {
        int position = 0;
        StyledBody before; // the stretch the change replaced
        StyledBody after;  // what replaced it
        TextSelection selectionBefore;
        TextSelection selectionAfter;
        BodyEditSource source = BodyEditSource::typing;
        std::int64_t lastAt = 0;
    };

    static std::size_t bytesOf(const Step& step);
    bool mergeInto(Step& last, const Step& change) const;
    void applySplice(int position, int removed, const StyledBody& inserted);
    // Replays the latest step of `from` backwards (undo) or forwards (redo) and moves it to `to`.
    std::optional<BodyEditState> replay(std::vector<Step>& from, std::vector<Step>& to, bool backwards);
    void clearRedo();

    StyledBody current_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::size_t maxSteps_;
    std::size_t stepBytes_ = 0;
    bool open_ = false;
};

// The body histories of the notes, kept while the program runs and bounded in memory: at most
// `maxNotes` notes keep one (the least recently used is forgotten first), and the steps of all of
// them together hold at most `maxBytes`; past that the oldest steps go, from the least recently used
// notes first.
class BodyHistories {
public:
    struct Limits {
        std::size_t maxNotes = 50;
        std::size_t maxStepsPerNote = BodyHistory::kDefaultMaxSteps;
        std::size_t maxBytes = std::size_t(8) << 20;
    };

    BodyHistories() : BodyHistories(Limits{}) {}
    explicit BodyHistories(Limits limits) : limits_(limits) {}

    // The history of a note whose body is now shown. One that no longer describes this body (the
    // note was replaced by a restore, say) is started afresh.
    BodyHistory& attach(const QString& noteId, const StyledBody& body);
    BodyHistory* find(const QString& noteId);
    const BodyHistory* find(const QString& noteId) const;
    // Marks the note as just used and brings all histories within the limits, sparing the steps of
    // this note as long as others have some.
    void touch(const QString& noteId);

    std::size_t size() const { return histories_.size(); }
    std::size_t stepBytes() const;
    const Limits& limits() const { return limits_; }

private:
    struct Entry {
        BodyHistory history;
        std::uint64_t lastUse = 0;
    };

    void enforceLimits(const QString& spared);

    Limits limits_;
    std::map<QString, Entry> histories_;
    std::uint64_t useCounter_ = 0;
};

} // namespace notara
