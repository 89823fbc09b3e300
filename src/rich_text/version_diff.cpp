#include "rich_text/version_diff.h"

#include "rich_text/common_span.h"

#include <QHash>
#include <QSet>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <utility>

namespace notara {
namespace {

// ---- Where characters begin ----------------------------------------------------------------

const char16_t* units(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.constData());
}

// The few code points of the Basic Multilingual Plane that cling to the character after them.
bool isPrepend(char16_t c) {
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 ||
           c == 0x08E2 || c == 0x0D4E;
}

// Whether a character begins at `i` whatever came before, so that segmenting may start there
// without reading further back, which keeps a long body from being segmented end to end for one
// edit. A Latin letter or a Hangul syllable never extends the character before it, unless that
// one clings forward (a prepended mark, half of a pair we cannot see whole, or a leading consonant
// jamo before a syllable). Both also have a script of their own: Qt tailors characters to the
// script run they fall in, and punctuation or digits take their run's script from their
// neighbours, so they could be cut otherwise when segmenting starts at them.
bool startsCharacter(const char16_t* t, qsizetype length, qsizetype i) {
    if (i <= 0 || i >= length) {
        return true;
    }
    const char16_t c = t[i];
    const char16_t before = t[i - 1];
    const bool latinLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool syllable = c >= 0xAC00 && c <= 0xD7A3;
    const bool leadingJamo = (before >= 0x1100 && before <= 0x115F) || (before >= 0xA960 && before <= 0xA97F);
    return (latinLetter || (syllable && !leadingJamo)) && !QChar::isSurrogate(before) && !isPrepend(before);
}

// Whether a word begins at `i` that way: the character before it is a space or punctuation.
bool startsWord(const char16_t* t, qsizetype length, qsizetype i) {
    if (i <= 0 || i >= length) {
        return true;
    }
    const char16_t before = t[i - 1];
    const bool separator =
        before < 0x80 && !((before >= u'a' && before <= u'z') || (before >= u'A' && before <= u'Z') ||
                           (before >= u'0' && before <= u'9'));
    return separator && startsCharacter(t, length, i);
}

// The last such place at or before `i`, but not before `floor`, which must itself be one.
qsizetype characterStartAtOrBefore(const char16_t* t, qsizetype length, qsizetype i, qsizetype floor) {
    while (i > floor && !startsCharacter(t, length, i)) {
        --i;
    }
    return i;
}

// Segments are run through QTextBoundaryFinder in pieces of at least this many code units.
constexpr qsizetype kSegmentPiece = 2048;

// Appends to `bounds` the character boundaries after `from` up to `to` (both boundaries of `t`),
// stopping at the first one at or past `wanted`. Gives the position it stopped at.
qsizetype appendBoundaries(const char16_t* t, qsizetype length, qsizetype from, qsizetype to,
                           qsizetype wanted, std::vector<int>& bounds) {
    qsizetype i = from;
    while (i < to && i < wanted) {
        // Plain ASCII, one unit per character, skips the finder altogether.
        if (t[i] < 0x80 && (i + 1 == to || startsCharacter(t, length, i + 1))) {
            bounds.push_back(int(++i));
            continue;
        }
        qsizetype end = std::min(to, i + kSegmentPiece);
        while (end < to && !startsCharacter(t, length, end)) {
            ++end;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar*>(t + i),
                                   end - i);
        for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary()) {
            bounds.push_back(int(i + b));
        }
        i = end;
    }
    return i;
}

// Walks the character boundaries of a whole text forward, for a caller that asks about ever
// later positions; it leaps ahead to a place where a character surely starts instead of
// segmenting everything in between, so all questions together cost one pass at most.
class CharacterCursor {
public:
    CharacterCursor(const char16_t* text, qsizetype length) : t_(text), length_(length) {}

    // Moves to the last boundary at or before `target`, which must not lie behind it; gives it.
    qsizetype seek(qsizetype target) {
        if (known() < target) {
            const qsizetype leap = characterStartAtOrBefore(t_, length_, target, known());
            if (leap > known()) {
                position_ = leap;
                ahead_.clear();
                next_ = 0;
            }
        }
        while (peek() <= target && position_ < target) {
            position_ = ahead_[next_++];
        }
        return position_;
    }

    // Moves to the next boundary and gives it.
    qsizetype next() {
        peek();
        position_ = ahead_[next_++];
        return position_;
    }

private:
    // The furthest boundary segmented so far.
    qsizetype known() const { return ahead_.empty() ? position_ : ahead_.back(); }

    qsizetype peek() {
        if (next_ == ahead_.size()) {
            const qsizetype from = known();
            ahead_.clear();
            next_ = 0;
            if (from >= length_) {
                return length_ + 1;
            }
            appendBoundaries(t_, length_, from, length_, from + kSegmentPiece, ahead_);
        }
        return ahead_[next_];
    }

    const char16_t* t_;
    qsizetype length_;
    qsizetype position_ = 0;
    std::vector<int> ahead_;
    std::size_t next_ = 0;
};

// ---- The edit search ---------------------------------------------------------------------------

enum class OpKind : std::uint8_t { equal, deleted, inserted };

struct Op {
    OpKind kind;
    int count; // code units or characters, whichever the search ran over
};

// Myers' O(ND) search for a shortest edit script, in its linear-space form: the middle snake
// splits each problem in two. It runs over code units first, to find where two long texts differ
// at all, then over the characters of each such place. Every diagonal visited and every element
// compared is paid for from `budget`, which the search spends; when it runs out the caller falls
// back to the coarse answer, so a body rewritten from end to end costs a bounded amount of work
// and no quadratic memory.
template <typename T> class EditSearch {
public:
    EditSearch(const T* a, int aLength, const T* b, int bLength, std::int64_t& budget)
        : a_(a), b_(b), aLength_(aLength), bLength_(bLength), budget_(budget) {
        // Reaching d costs about d² diagonals, so no search goes deeper than this.
        depthLimit_ = int(std::min<std::int64_t>(
            (std::int64_t(aLength) + bLength + 1) / 2 + 1,
            std::int64_t(std::sqrt(double(std::max<std::int64_t>(budget, 0)) * 2.0)) + 2));
        // Diagonals -depthLimit_ - 1 to depthLimit_ + 1 are read.
        forward_.resize(std::size_t(2 * depthLimit_ + 3));
        reverse_.resize(std::size_t(2 * depthLimit_ + 3));
    }

    // The edit script, or nothing when the budget ran out.
    std::optional<std::vector<Op>> run() {
        compare(0, aLength_, 0, bLength_);
        if (exhausted_) {
            return std::nullopt;
        }
        return std::move(ops_);
    }

private:
    void record(OpKind kind, int count) {
        if (count <= 0) {
            return;
        }
        if (!ops_.empty() && ops_.back().kind == kind) {
            ops_.back().count += count;
        } else {
            ops_.push_back({kind, count});
        }
    }

    bool spend(std::int64_t work) {
        budget_ -= work;
        if (budget_ < 0) {
            exhausted_ = true;
        }
        return !exhausted_;
    }

    void compare(int a0, int a1, int b0, int b1) {
        if (exhausted_) {
            return;
        }
        const int prefix = int(commonPrefixLength(a_ + a0, b_ + b0, std::size_t(std::min(a1 - a0, b1 - b0))));
        record(OpKind::equal, prefix);
        a0 += prefix;
        b0 += prefix;
        const int suffix = int(commonSuffixLength(a_ + a0, std::size_t(a1 - a0), b_ + b0,
                                                  std::size_t(b1 - b0), std::size_t(-1)));
        a1 -= suffix;
        b1 -= suffix;
        if (!spend(prefix + suffix + 1)) {
            return;
        }
        if (a0 == a1 || b0 == b1) {
            record(OpKind::deleted, a1 - a0);
            record(OpKind::inserted, b1 - b0);
        } else if (const auto split = middleSnake(a0, a1, b0, b1)) {
            compare(a0, split->first, b0, split->second);
            compare(split->first, a1, split->second, b1);
        } else if (!exhausted_) {
            record(OpKind::deleted, a1 - a0);
            record(OpKind::inserted, b1 - b0);
        }
        record(OpKind::equal, suffix);
    }

    // A point on a shortest path through a[a0, a1) × b[b0, b1), where the paths searched from
    // both ends meet; both ends differ, so the point splits the problem into two smaller ones.
    std::optional<std::pair<int, int>> middleSnake(int a0, int a1, int b0, int b1) {
        const T* a = a_ + a0;
        const T* b = b_ + b0;
        const int n = a1 - a0;
        const int m = b1 - b0;
        const int maxDepth = std::min((n + m + 1) / 2, depthLimit_);
        const int offset = depthLimit_ + 1;
        std::fill(forward_.begin() + (offset - maxDepth - 1), forward_.begin() + (offset + maxDepth + 2), -1);
        std::fill(reverse_.begin() + (offset - maxDepth - 1), reverse_.begin() + (offset + maxDepth + 2), -1);
        forward_[std::size_t(offset + 1)] = 0;
        reverse_[std::size_t(offset + 1)] = 0;
        const int delta = n - m;
        // With an odd delta the forward paths meet the reverse ones, with an even delta the reverse
        // paths the forward ones.
        const bool forwardMeets = delta % 2 != 0;
        int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        const auto at = [&](std::vector<int>& v, int k) -> int& { return v[std::size_t(offset + k)]; };
        const auto inRange = [&](int k) { return k >= -maxDepth - 1 && k <= maxDepth + 1; };
        std::int64_t walked = 0;
        // Moves the furthest path of one direction on diagonal k one edit on and along its snake.
        // Gives where it ends, or nothing once it has left the grid, which also retires the
        // diagonals beyond it.
        const auto advance = [&](std::vector<int>& v, int k, int d, int& skipFrom, int& skipTo,
                                 auto same) -> std::optional<int> {
            int x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
            int y = x - k;
            const int start = x;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            walked += x - start + 1;
            at(v, k) = x;
            if (x > n) {
                skipTo += 2;
                return std::nullopt;
            }
            if (y > m) {
                skipFrom += 2;
                return std::nullopt;
            }
            return x;
        };
        const auto forwardSame = [&](int x, int y) { return a[x] == b[y]; };
        const auto reverseSame = [&](int x, int y) { return a[n - x - 1] == b[m - y - 1]; };
        for (int d = 0; d < maxDepth; ++d) {
            walked = 0;
            for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const std::optional<int> x1 = advance(forward_, k1, d, k1start, k1end, forwardSame);
                const int k2 = delta - k1;
                if (x1 && forwardMeets && inRange(k2) && at(reverse_, k2) != -1 &&
                    *x1 >= n - at(reverse_, k2)) {
                    return std::pair{a0 + *x1, b0 + *x1 - k1};
                }
            }
            for (int k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const std::optional<int> x2 = advance(reverse_, k2, d, k2start, k2end, reverseSame);
                const int k1 = delta - k2;
                if (x2 && !forwardMeets && inRange(k1) && at(forward_, k1) != -1 &&
                    at(forward_, k1) >= n - *x2) {
                    return std::pair{a0 + at(forward_, k1), b0 + at(forward_, k1) - k1};
                }
            }
            if (!spend(walked)) {
                return std::nullopt;
            }
        }
        // Deeper than the budget can pay for.
        if (maxDepth < (n + m + 1) / 2) {
            exhausted_ = true;
        }
        return std::nullopt;
    }

    const T* a_;
    const T* b_;
    int aLength_;
    int bLength_;
    std::int64_t& budget_;
    int depthLimit_ = 0;
    bool exhausted_ = false;
    std::vector<int> forward_;
    std::vector<int> reverse_;
    std::vector<Op> ops_;
};

// A change between two stretches of equal text: what it deletes and inserts, in characters.
struct Chunk {
    int equal = 0; // the equal stretch before the change
    int deleted = 0;
    int inserted = 0;
};

// Groups the script into equal stretches each followed by one change, and folds an equal stretch
// into its neighbours when it is no longer than the changes on either side: "cat" → "cut" then
// reads as one word replaced rather than as letters shuffled around a shared "t".
std::vector<Chunk> readableChunks(const std::vector<Op>& ops) {
    std::vector<Chunk> chunks(1);
    for (const Op& op : ops) {
        if (op.kind == OpKind::equal) {
            if (chunks.back().deleted != 0 || chunks.back().inserted != 0) {
                chunks.emplace_back();
            }
            chunks.back().equal += op.count;
        } else {
            (op.kind == OpKind::deleted ? chunks.back().deleted : chunks.back().inserted) += op.count;
        }
        // Fold while the last equal stretch sits between two changes no shorter than itself.
        while (chunks.size() >= 2) {
            Chunk& left = chunks[chunks.size() - 2];
            const Chunk& right = chunks.back();
            const bool rightIsChange = right.deleted != 0 || right.inserted != 0;
            const bool leftIsChange = left.deleted != 0 || left.inserted != 0;
            if (!rightIsChange || !leftIsChange || op.kind == OpKind::equal ||
                right.equal > std::max(left.deleted, left.inserted) ||
                right.equal > std::max(right.deleted, right.inserted)) {
                break;
            }
            left.deleted += right.equal + right.deleted;
            left.inserted += right.equal + right.inserted;
            chunks.pop_back();
        }
    }
    return chunks;
}

// ---- Segments ----------------------------------------------------------------------------------

// Builds the segments of one text, joining neighbours of one kind.
class SegmentWriter {
public:
    SegmentWriter(const QString& older, const std::vector<StyleMask>* olderMasks, const QString& newer,
                  const std::vector<StyleMask>* newerMasks, TextDiff& diff)
        : older_(older), newer_(newer), olderMasks_(olderMasks), newerMasks_(newerMasks), diff_(diff),
          cursor_(units(older), older.size()) {}

    // Text at older[a, a + length) and newer[b, b + length), the same in both and starting and
    // ending on character boundaries; split where the styles differ.
    void same(qsizetype a, qsizetype b, qsizetype length) {
        if (olderMasks_ == nullptr) {
            append(SegmentKind::same, a, b, length);
            return;
        }
        const StyleMask* was = olderMasks_->data() + a;
        const StyleMask* is = newerMasks_->data() + b;
        const auto differsIn = [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                if (was[i] != is[i]) {
                    return true;
                }
            }
            return false;
        };
        qsizetype done = 0;
        while (done < length) {
            const qsizetype differ =
                done + qsizetype(commonPrefixLength(was + done, is + done, std::size_t(length - done)));
            if (differ >= length) {
                append(SegmentKind::same, a + done, b + done, length - done);
                return;
            }
            // From the character holding the first other style on while characters hold one. The
            // stretch is equal text in both versions, so the older one's characters are the newer's.
            const qsizetype restyledStart = cursor_.seek(a + differ) - a;
            qsizetype end = restyledStart;
            while (end < length) {
                const qsizetype characterEnd = cursor_.next() - a;
                if (!differsIn(end, characterEnd)) {
                    break;
                }
                end = characterEnd;
            }
            append(SegmentKind::same, a + done, b + done, restyledStart - done);
            append(SegmentKind::restyled, a + restyledStart, b + restyledStart, end - restyledStart);
            done = end;
        }
    }

    void deleted(qsizetype a, qsizetype length, int characters) {
        append(SegmentKind::deleted, a, 0, length);
        diff_.deletedCharacters += characters;
    }

    void inserted(qsizetype b, qsizetype length, int characters) {
        append(SegmentKind::inserted, 0, b, length);
        diff_.insertedCharacters += characters;
    }

private:
    void append(SegmentKind kind, qsizetype a, qsizetype b, qsizetype length) {
        if (length <= 0) {
            return;
        }
        std::vector<DiffSegment>& segments = diff_.segments;
        if (segments.empty() || segments.back().kind != kind) {
            segments.push_back(DiffSegment{kind, {}, {}, {}});
        }
        DiffSegment& segment = segments.back();
        const bool fromOlder = kind == SegmentKind::deleted;
        segment.text += QStringView(fromOlder ? older_ : newer_).mid(fromOlder ? a : b, length);
        if (olderMasks_ == nullptr) {
            return;
        }
        const std::vector<StyleMask>& masks = fromOlder ? *olderMasks_ : *newerMasks_;
        const auto first = masks.begin() + (fromOlder ? a : b);
        segment.masks.insert(segment.masks.end(), first, first + length);
        if (kind == SegmentKind::restyled) {
            const auto was = olderMasks_->begin() + a;
            segment.oldMasks.insert(segment.oldMasks.end(), was, was + length);
        }
    }

    const QString& older_;
    const QString& newer_;
    const std::vector<StyleMask>* olderMasks_;
    const std::vector<StyleMask>* newerMasks_;
    TextDiff& diff_;
    CharacterCursor cursor_;
};

// One number per character: a single code unit stands for itself, a longer character gets a
// number of its own past them, the same for the same character in either text.
class CharacterNumbers {
public:
    std::vector<int> number(const QString& text, const std::vector<int>& bounds, qsizetype from) {
        std::vector<int> numbers;
        numbers.reserve(bounds.size());
        qsizetype start = from;
        for (const int end : bounds) {
            if (end - start == 1) {
                numbers.push_back(text[start].unicode());
            } else {
                const QStringView character = QStringView(text).mid(start, end - start);
                auto found = longer_.constFind(character);
                if (found == longer_.cend()) {
                    found = longer_.insert(character, 0x10000 + int(longer_.size()));
                }
                numbers.push_back(*found);
            }
            start = end;
        }
        return numbers;
    }

private:
    QHash<QStringView, int> longer_;
};

// Where character `index` of a stretch starting at `from` begins; bounds[i] is where character i ends.
qsizetype boundAt(const std::vector<int>& bounds, qsizetype from, int index) {
    return index == 0 ? from : bounds[std::size_t(index - 1)];
}

// A place where the texts differ: older[a0, a1) against newer[b0, b1).
struct Hunk {
    qsizetype a0, a1, b0, b1;
};

// The places a script over code units changes, starting at `from` in both texts and ending at
// aEnd, each widened to whole words, to where a word surely starts in both texts; places that
// widening makes meet become one. Between them the texts are equal and cut between whole
// characters, and a word changed in two places is compared as one, so "tea" → "coffee" reads as
// the word replaced rather than as letters around a shared "e".
std::vector<Hunk> changedPlaces(const std::vector<Op>& ops, const char16_t* a, qsizetype aLength,
                                const char16_t* b, qsizetype bLength, qsizetype from, qsizetype aEnd) {
    std::vector<Hunk> raw;
    qsizetype x = from;
    qsizetype y = from;
    bool open = false;
    for (const Op& op : ops) {
        if (op.kind == OpKind::equal) {
            open = false;
            x += op.count;
            y += op.count;
            continue;
        }
        if (!open) {
            raw.push_back({x, x, y, y});
            open = true;
        }
        (op.kind == OpKind::deleted ? x : y) += op.count;
        raw.back().a1 = x;
        raw.back().b1 = y;
    }
    const auto startsInBoth = [&](qsizetype i, qsizetype j) {
        return startsWord(a, aLength, i) && startsWord(b, bLength, j);
    };
    std::vector<Hunk> places;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Hunk place = raw[i];
        const qsizetype floor = places.empty() ? from : places.back().a1;
        while (place.a0 > floor && !startsInBoth(place.a0, place.b0)) {
            --place.a0;
            --place.b0;
        }
        if (!places.empty() && place.a0 == floor) {
            place.a0 = places.back().a0;
            place.b0 = places.back().b0;
            places.pop_back();
        }
        while (true) {
            const qsizetype ceiling = i + 1 < raw.size() ? raw[i + 1].a0 : aEnd;
            while (place.a1 < ceiling && !startsInBoth(place.a1, place.b1)) {
                ++place.a1;
                ++place.b1;
            }
            if (place.a1 < ceiling || i + 1 == raw.size()) {
                break;
            }
            ++i;
            place.a1 = raw[i].a1;
            place.b1 = raw[i].b1;
        }
        places.push_back(place);
    }
    return places;
}

qsizetype characterCount(const char16_t* t, qsizetype length, qsizetype from, qsizetype to) {
    std::vector<int> bounds;
    appendBoundaries(t, length, from, to, to, bounds);
    return qsizetype(bounds.size());
}

TextDiff compare(const QString& older, const std::vector<StyleMask>* olderMasks, const QString& newer,
                 const std::vector<StyleMask>* newerMasks) {
    TextDiff diff;
    SegmentWriter writer(older, olderMasks, newer, newerMasks, diff);
    const char16_t* a = units(older);
    const char16_t* b = units(newer);
    const qsizetype aLength = older.size();
    const qsizetype bLength = newer.size();

    // Most versions differ in one place of a long body: the equal ends are skipped first, a block
    // at a time. The cuts go back to where a character surely starts in both texts.
    const qsizetype shorter = std::min(aLength, bLength);
    qsizetype prefix = qsizetype(commonPrefixLength(a, b, std::size_t(shorter)));
    while (prefix > 0 && !(startsCharacter(a, aLength, prefix) && startsCharacter(b, bLength, prefix))) {
        prefix = characterStartAtOrBefore(a, aLength, prefix - 1, 0);
    }
    qsizetype suffix = qsizetype(
        commonSuffixLength(a, std::size_t(aLength), b, std::size_t(bLength), std::size_t(shorter - prefix)));
    while (suffix > 0 && !(startsCharacter(a, aLength, aLength - suffix) &&
                           startsCharacter(b, bLength, bLength - suffix))) {
        --suffix;
    }
    const qsizetype aEnd = aLength - suffix;
    const qsizetype bEnd = bLength - suffix;
    writer.same(0, 0, prefix);

    // Edits scattered over a long body leave it mostly equal in between: a search over code units
    // finds the places, so that only those are cut into characters and searched again.
    std::int64_t budget =
        std::max(kDiffBudgetFloor, kDiffBudgetPerCharacter * std::int64_t(aEnd - prefix + bEnd - prefix));
    const std::optional<std::vector<Op>> unitOps =
        EditSearch<char16_t>(a + prefix, int(aEnd - prefix), b + prefix, int(bEnd - prefix), budget).run();
    if (!unitOps) {
        diff.coarse = true;
        writer.deleted(prefix, aEnd - prefix, int(characterCount(a, aLength, prefix, aEnd)));
        writer.inserted(prefix, bEnd - prefix, int(characterCount(b, bLength, prefix, bEnd)));
        writer.same(aEnd, bEnd, suffix);
        return diff;
    }
    budget =
        std::max(kDiffBudgetFloor, kDiffBudgetPerCharacter * std::int64_t(aEnd - prefix + bEnd - prefix));
    CharacterNumbers numbers;
    qsizetype aDone = prefix;
    qsizetype bDone = prefix;
    for (const Hunk& place : changedPlaces(*unitOps, a, aLength, b, bLength, prefix, aEnd)) {
        writer.same(aDone, bDone, place.a0 - aDone);
        std::vector<int> aBounds;
        std::vector<int> bBounds;
        appendBoundaries(a, aLength, place.a0, place.a1, place.a1, aBounds);
        appendBoundaries(b, bLength, place.b0, place.b1, place.b1, bBounds);
        const std::vector<int> aNumbers = numbers.number(older, aBounds, place.a0);
        const std::vector<int> bNumbers = numbers.number(newer, bBounds, place.b0);
        std::optional<std::vector<Op>> ops = EditSearch<int>(aNumbers.data(), int(aNumbers.size()),
                                                             bNumbers.data(), int(bNumbers.size()), budget)
                                                 .run();
        if (!ops) {
            diff.coarse = true;
            ops = std::vector<Op>{{OpKind::deleted, int(aNumbers.size())},
                                  {OpKind::inserted, int(bNumbers.size())}};
        }
        int ai = 0;
        int bi = 0;
        for (const Chunk& chunk : readableChunks(*ops)) {
            const qsizetype aStart = boundAt(aBounds, place.a0, ai);
            const qsizetype bStart = boundAt(bBounds, place.b0, bi);
            writer.same(aStart, bStart, boundAt(aBounds, place.a0, ai + chunk.equal) - aStart);
            ai += chunk.equal;
            bi += chunk.equal;
            const qsizetype deletedStart = boundAt(aBounds, place.a0, ai);
            writer.deleted(deletedStart, boundAt(aBounds, place.a0, ai + chunk.deleted) - deletedStart,
                           chunk.deleted);
            const qsizetype insertedStart = boundAt(bBounds, place.b0, bi);
            writer.inserted(insertedStart, boundAt(bBounds, place.b0, bi + chunk.inserted) - insertedStart,
                            chunk.inserted);
            ai += chunk.deleted;
            bi += chunk.inserted;
        }
        aDone = place.a1;
        bDone = place.b1;
    }
    writer.same(aDone, bDone, aEnd - aDone);
    writer.same(aEnd, bEnd, suffix);
    return diff;
}

// ---- Plain fields ------------------------------------------------------------------------------

template <typename T> std::optional<FieldChange<T>> fieldChange(const T& older, const T& newer) {
    if (older == newer) {
        return std::nullopt;
    }
    return FieldChange<T>{older, newer};
}

QStringList missingFrom(const QStringList& tags, const QStringList& others) {
    const QSet<QString> present(others.begin(), others.end());
    QStringList missing;
    for (const QString& tag : tags) {
        if (!present.contains(tag) && !missing.contains(tag)) {
            missing.push_back(tag);
        }
    }
    return missing;
}

void compareChecklists(const std::vector<ChecklistItem>& older, const std::vector<ChecklistItem>& newer,
                       NoteDiff& diff) {
    // Filled from the back, so that of two items with one id the first is the one matched.
    QHash<QString, std::size_t> olderIndex;
    for (std::size_t i = older.size(); i-- > 0;) {
        olderIndex.insert(older[i].id, i);
    }
    // For each newer item, the older item it continues, if any; an id is matched once.
    std::vector<std::optional<std::size_t>> match(newer.size());
    std::vector<bool> kept(older.size(), false);
    for (std::size_t i = 0; i < newer.size(); ++i) {
        const auto found = olderIndex.constFind(newer[i].id);
        if (found != olderIndex.cend() && !kept[*found]) {
            kept[*found] = true;
            match[i] = *found;
        }
    }
    for (std::size_t i = 0; i < older.size(); ++i) {
        if (!kept[i]) {
            diff.checklist.push_back({ChecklistChangeKind::removed, older[i].id, older[i].text, {}});
        }
    }
    std::optional<std::size_t> lastMatched;
    for (std::size_t i = 0; i < newer.size(); ++i) {
        const ChecklistItem& item = newer[i];
        if (!match[i]) {
            diff.checklist.push_back({ChecklistChangeKind::added, item.id, {}, item.text});
            continue;
        }
        const ChecklistItem& was = older[*match[i]];
        if (was.text != item.text) {
            diff.checklist.push_back({ChecklistChangeKind::edited, item.id, was.text, item.text});
        }
        if (was.isChecked != item.isChecked) {
            diff.checklist.push_back(
                {item.isChecked ? ChecklistChangeKind::ticked : ChecklistChangeKind::unticked, item.id,
                 was.text, item.text});
        }
        if (lastMatched && *match[i] < *lastMatched) {
            diff.checklistReordered = true;
        }
        lastMatched = match[i];
    }
}

} // namespace

bool TextDiff::stylesChanged() const {
    return std::any_of(segments.begin(), segments.end(),
                       [](const DiffSegment& s) { return s.kind == SegmentKind::restyled; });
}

StyledBody TextDiff::older() const {
    StyledBody body;
    for (const DiffSegment& segment : segments) {
        if (segment.kind != SegmentKind::inserted) {
            body.text += segment.text;
            const auto& masks = segment.kind == SegmentKind::restyled ? segment.oldMasks : segment.masks;
            body.styles.insert(body.styles.end(), masks.begin(), masks.end());
        }
    }
    return body;
}

StyledBody TextDiff::newer() const {
    StyledBody body;
    for (const DiffSegment& segment : segments) {
        if (segment.kind != SegmentKind::deleted) {
            body.text += segment.text;
            body.styles.insert(body.styles.end(), segment.masks.begin(), segment.masks.end());
        }
    }
    return body;
}

bool NoteDiff::hasChanges() const {
    return title.changed() || body.changed() || folder || tagsChanged() || lightColor || darkColor ||
           pinned || favorite || checklistChanged();
}

TextDiff compareTexts(const QString& older, const QString& newer) {
    return compare(older, nullptr, newer, nullptr);
}

TextDiff compareBodies(const StyledBody& older, const StyledBody& newer) {
    // A version read back from a damaged file, or a note whose masks were not kept in step with its
    // text, must not make the comparison read past its masks: missing masks count as plain.
    const auto inStep = [](const StyledBody& body) {
        std::vector<StyleMask> masks = body.styles;
        masks.resize(std::size_t(body.text.size()), StyleMask(0));
        return masks;
    };
    if (older.styles.size() != std::size_t(older.text.size()) ||
        newer.styles.size() != std::size_t(newer.text.size())) {
        const std::vector<StyleMask> olderMasks = inStep(older);
        const std::vector<StyleMask> newerMasks = inStep(newer);
        return compare(older.text, &olderMasks, newer.text, &newerMasks);
    }
    return compare(older.text, &older.styles, newer.text, &newer.styles);
}

NoteDiff compareVersions(const Note& older, const Note& newer) {
    NoteDiff diff;
    diff.title = compareTexts(older.title, newer.title);
    diff.body = compareBodies(older.styledBody(), newer.styledBody());
    diff.folder = fieldChange(older.folder, newer.folder);
    diff.tagsAdded = missingFrom(newer.tags, older.tags);
    diff.tagsRemoved = missingFrom(older.tags, newer.tags);
    diff.lightColor = fieldChange(older.colorValue, newer.colorValue);
    diff.darkColor = fieldChange(older.darkColorValue, newer.darkColorValue);
    diff.pinned = fieldChange(older.isPinned, newer.isPinned);
    diff.favorite = fieldChange(older.isFavorite, newer.isFavorite);
    compareChecklists(older.checklistItems, newer.checklistItems, diff);
    return diff;
}

} // namespace notara
