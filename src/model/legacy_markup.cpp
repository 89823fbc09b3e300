#include "model/styled_body.h"

#include "model/errors.h"

#include <QStringView>

#include <array>
#include <cstddef>
#include <iterator>
#include <vector>

// The older body format wrote styles inline: "[[큰글자:" … "]]" for large text, "==" for highlight,
// "__" for underline and "*" for italic, nested freely. Bodies of several megabytes exist, so every
// search for a closing marker below is answered from a table or a forward-only cache instead of a
// fresh scan of the rest of the text; the results are the same as those of the plain searches.

namespace notara {

namespace {

constexpr int kMaxNestingDepth = 128;
constexpr char16_t kLargeOpening[] = u"[[큰글자:";
constexpr qsizetype kLargeOpeningLength = 6;
static_assert(std::size(kLargeOpening) - 1 == kLargeOpeningLength);
constexpr char16_t kLargeClosing[] = u"]]";
constexpr qsizetype kLargeClosingLength = 2;

bool continuesWith(QStringView source, qsizetype at, QStringView text) {
    return source.size() - at >= text.size() && source.sliced(at, text.size()) == text;
}

// The first occurrence of a text at or after a position. Markers are tried at increasing
// positions, so the last answer usually still holds; when it does not, the new search starts
// past it. Over a whole conversion the searches of one finder therefore cover the source once.
class ForwardFinder {
public:
    ForwardFinder(QStringView source, QStringView needle) : source_(source), needle_(needle) {}

    // -1 when there is none.
    qsizetype find(qsizetype from) {
        if (!searched_ || from < lastFrom_ || (lastResult_ >= 0 && lastResult_ < from)) {
            lastResult_ = from > source_.size() ? -1 : source_.indexOf(needle_, from);
            searched_ = true;
        }
        lastFrom_ = from;
        return lastResult_;
    }

private:
    QStringView source_;
    QStringView needle_;
    qsizetype lastFrom_ = 0;
    qsizetype lastResult_ = -1;
    bool searched_ = false;
};

// The closing "]]" of every large opening marker. Closing a large marker counts levels: each
// "[[큰글자:" met on the way opens a level, each "]]" closes one, and scanning resumes after the
// marker just met. Read from any opening, that is the tokenisation of the whole text from its
// start (nothing can straddle an opening marker), so one pass with a stack pairs them all.
class LargeMarkerPairs {
public:
    explicit LargeMarkerPairs(QStringView source) {
        std::vector<std::size_t> open;
        qsizetype p = 0;
        while (p < source.size()) {
            if (continuesWith(source, p, kLargeOpening)) {
                open.push_back(openings_.size());
                openings_.push_back(Pair{p, -1});
                p += kLargeOpeningLength;
            } else if (continuesWith(source, p, kLargeClosing)) {
                if (!open.empty()) {
                    openings_[open.back()].closing = p;
                    open.pop_back();
                }
                p += kLargeClosingLength;
            } else {
                ++p;
            }
        }
    }

    bool any() const { return !openings_.empty(); }

    // The closing position for the opening marker at `at`, -1 when it is never closed. Openings
    // are asked for in increasing order of position.
    qsizetype closingFor(qsizetype at) {
        while (next_ < openings_.size() && openings_[next_].opening < at) {
            ++next_;
        }
        if (next_ < openings_.size() && openings_[next_].opening == at) {
            return openings_[next_].closing;
        }
        return -1;
    }

private:
    struct Pair {
        qsizetype opening;
        qsizetype closing;
    };
    std::vector<Pair> openings_;
    std::size_t next_ = 0;
};

class LegacyParser {
public:
    explicit LegacyParser(QStringView source)
        : source_(source),
          pairs_(source), finders_{ForwardFinder(source, u"=="), ForwardFinder(source, u"__"),
                                   ForwardFinder(source, u"*")} {
        text_.reserve(source.size());
        styles_.reserve(std::size_t(source.size()));
    }

    StyledBody run() {
        parse(0, source_.size(), 0, 0);
        return StyledBody(std::move(text_), std::move(styles_));
    }

private:
    struct SymmetricMarker {
        QStringView text;
        StyleMask bit;
    };
    // In the order in which they are tried, after the large marker.
    static constexpr std::array<SymmetricMarker, 3> kSymmetricMarkers{{
        {u"==", styleBit(NoteStyle::highlight)},
        {u"__", styleBit(NoteStyle::underline)},
        {u"*", styleBit(NoteStyle::italic)},
    }};

    void parse(qsizetype start, qsizetype end, StyleMask mask, int depth) {
        if (depth > kMaxNestingDepth) {
            throw FormatError("Legacy formatting is too deeply nested.");
        }
        const StyleMask large = styleBit(NoteStyle::large);
        qsizetype i = start;
        while (i < end) {
            if (!canStartMarker(source_[i])) {
                i = appendPlain(i, end, mask);
                continue;
            }
            if (continuesWith(source_, i, kLargeOpening)) {
                const qsizetype closing = pairs_.closingFor(i);
                if (closing >= 0 && closing + kLargeClosingLength <= end) {
                    parse(i + kLargeOpeningLength, closing, mask | large, depth + 1);
                    i = closing + kLargeClosingLength;
                    continue;
                }
            }
            if (const qsizetype after = trySymmetricMarkers(i, end, mask, depth); after >= 0) {
                i = after;
                continue;
            }
            if (pairs_.any() && continuesWith(source_, i, kLargeOpening)) {
                // An opening marker that is never closed makes the rest of the stretch large.
                parse(i + kLargeOpeningLength, end, mask | large, depth + 1);
                return;
            }
            if (pairs_.any() && continuesWith(source_, i, kLargeClosing)) {
                i += kLargeClosingLength;
                continue;
            }
            text_.append(source_[i]);
            styles_.push_back(mask);
            ++i;
        }
    }

    static bool canStartMarker(QChar unit) {
        switch (unit.unicode()) {
        case u'[':
        case u']':
        case u'=':
        case u'_':
        case u'*':
            return true;
        default:
            return false;
        }
    }

    // Copies the units from i up to the next one that may start a marker, at most to `end`, in
    // one piece; returns where it stopped.
    qsizetype appendPlain(qsizetype i, qsizetype end, StyleMask mask) {
        qsizetype stop = i + 1;
        while (stop < end && !canStartMarker(source_[stop])) {
            ++stop;
        }
        text_.append(source_.sliced(i, stop - i));
        styles_.insert(styles_.end(), std::size_t(stop - i), mask);
        return stop;
    }

    // Parses the stretch of the first symmetric marker that opens at i and closes within `end`;
    // returns the position after its closing marker, or -1 when none matches.
    qsizetype trySymmetricMarkers(qsizetype i, qsizetype end, StyleMask mask, int depth) {
        for (std::size_t k = 0; k < kSymmetricMarkers.size(); ++k) {
            const SymmetricMarker& marker = kSymmetricMarkers[k];
            if (!continuesWith(source_, i, marker.text)) {
                continue;
            }
            const qsizetype contentStart = i + marker.text.size();
            const qsizetype closing = finders_[k].find(contentStart);
            if (closing >= 0 && closing + marker.text.size() <= end) {
                parse(contentStart, closing, mask | marker.bit, depth + 1);
                return closing + marker.text.size();
            }
        }
        return -1;
    }

    QStringView source_;
    LargeMarkerPairs pairs_;
    std::array<ForwardFinder, 3> finders_;
    QString text_;
    std::vector<StyleMask> styles_;
};

} // namespace

StyledBody migrateLegacyBody(const QString& source) {
    return LegacyParser(source).run();
}

} // namespace notara
