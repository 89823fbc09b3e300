#include "workspace/hangul_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace notara {

namespace {

// Precomposed syllables are laid out as ((initial * 21) + vowel) * 28 + final from U+AC00.
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;
constexpr int kVowelCount = 21;
constexpr int kFinalCount = 28;
constexpr int kSyllablesPerInitial = kVowelCount * kFinalCount;

// The compatibility letters (the ones a keyboard types on its own) of the 19 initials, the 21 vowels
// (contiguous from ㅏ) and the 27 finals, in syllable order.
constexpr std::array<char16_t, 19> kInitials = {u'ㄱ', u'ㄲ', u'ㄴ', u'ㄷ', u'ㄸ', u'ㄹ', u'ㅁ',
                                                u'ㅂ', u'ㅃ', u'ㅅ', u'ㅆ', u'ㅇ', u'ㅈ', u'ㅉ',
                                                u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};
constexpr char16_t kFirstVowel = u'ㅏ';
constexpr std::array<char16_t, kFinalCount> kFinals = {
    0,     u'ㄱ', u'ㄲ', u'ㄳ', u'ㄴ', u'ㄵ', u'ㄶ', u'ㄷ', u'ㄹ', u'ㄺ', u'ㄻ', u'ㄼ', u'ㄽ', u'ㄾ',
    u'ㄿ', u'ㅀ', u'ㅁ', u'ㅂ', u'ㅄ', u'ㅅ', u'ㅆ', u'ㅇ', u'ㅈ', u'ㅊ', u'ㅋ', u'ㅌ', u'ㅍ', u'ㅎ'};

// The letters an input method combines into one vowel or final, in the order they are typed.
// Double consonants (ㄲ ㄸ ㅃ ㅆ ㅉ) are one key of their own and are not listed.
struct Compound {
    char16_t letter;
    char16_t first;
    char16_t second;
};
constexpr std::array<Compound, 18> kCompounds = {{
    {u'ㅘ', u'ㅗ', u'ㅏ'},
    {u'ㅙ', u'ㅗ', u'ㅐ'},
    {u'ㅚ', u'ㅗ', u'ㅣ'},
    {u'ㅝ', u'ㅜ', u'ㅓ'},
    {u'ㅞ', u'ㅜ', u'ㅔ'},
    {u'ㅟ', u'ㅜ', u'ㅣ'},
    {u'ㅢ', u'ㅡ', u'ㅣ'},
    {u'ㄳ', u'ㄱ', u'ㅅ'},
    {u'ㄵ', u'ㄴ', u'ㅈ'},
    {u'ㄶ', u'ㄴ', u'ㅎ'},
    {u'ㄺ', u'ㄹ', u'ㄱ'},
    {u'ㄻ', u'ㄹ', u'ㅁ'},
    {u'ㄼ', u'ㄹ', u'ㅂ'},
    {u'ㄽ', u'ㄹ', u'ㅅ'},
    {u'ㄾ', u'ㄹ', u'ㅌ'},
    {u'ㄿ', u'ㄹ', u'ㅍ'},
    {u'ㅀ', u'ㄹ', u'ㅎ'},
    {u'ㅄ', u'ㅂ', u'ㅅ'},
}};

// Below the combining marks every character is already in composed form. Precomposed syllables and
// the compatibility letters are too; they change only before conjoining jamo, which are caught
// themselves.
constexpr char16_t kFirstCombiningMark = 0x0300;
constexpr char16_t kFirstLetter = 0x3131;
constexpr char16_t kLastLetter = 0x318E;
// The conjoining jamo that begin a syllable; composing never joins one to what comes before it.
constexpr char16_t kFirstLeadingJamo = 0x1100;
constexpr char16_t kLastLeadingJamo = 0x1112;

bool isSyllable(char16_t c) {
    return c >= kFirstSyllable && c <= kLastSyllable;
}

int initialIndex(char16_t syllable) {
    return (syllable - kFirstSyllable) / kSyllablesPerInitial;
}

int finalIndex(char16_t syllable) {
    return (syllable - kFirstSyllable) % kFinalCount;
}

char16_t initialOf(char16_t syllable) {
    return kInitials[std::size_t(initialIndex(syllable))];
}

// The position among the initials of a compatibility consonant; -1 for any other character.
int initialIndexOfLetter(char16_t c) {
    static constexpr auto kIndex = [] {
        std::array<std::int8_t, kInitials.back() - kInitials.front() + 1> index{};
        index.fill(-1);
        for (std::size_t i = 0; i < kInitials.size(); ++i) {
            index[std::size_t(kInitials[i] - kInitials.front())] = std::int8_t(i);
        }
        return index;
    }();
    return c >= kInitials.front() && c <= kInitials.back() ? kIndex[std::size_t(c - kInitials.front())] : -1;
}

bool isInitialConsonant(char16_t c) {
    return initialIndexOfLetter(c) >= 0;
}

// The byte that stands for a character in the initials of a text: ASCII as itself, a syllable and
// its initial consonant alike, anything else in one of the remaining buckets.
constexpr unsigned kFirstInitialByte = 0x80;
constexpr unsigned kFirstBucketByte = kFirstInitialByte + kInitials.size();
constexpr unsigned kBuckets = 0x100 - kFirstBucketByte;

char initialsByte(char16_t c) {
    if (c < kFirstInitialByte) {
        return char(c);
    }
    if (isSyllable(c)) {
        return char(kFirstInitialByte + unsigned(initialIndex(c)));
    }
    if (const int initial = initialIndexOfLetter(c); initial >= 0) {
        return char(kFirstInitialByte + unsigned(initial));
    }
    return char(kFirstBucketByte + c % kBuckets);
}

// The keys typed for a syllable, compound vowels and finals split into their letters: 괆 is
// ㄱ ㅗ ㅏ ㄹ ㅁ.
struct Keys {
    std::array<char16_t, 5> keys{};
    std::size_t size = 0;

    void add(char16_t letter) {
        const auto compound = std::find_if(kCompounds.begin(), kCompounds.end(),
                                           [letter](const Compound& c) { return c.letter == letter; });
        if (compound == kCompounds.end()) {
            keys[size++] = letter;
        } else {
            keys[size++] = compound->first;
            keys[size++] = compound->second;
        }
    }
    bool startsWith(const Keys& prefix) const {
        return prefix.size <= size &&
               std::equal(prefix.keys.begin(), prefix.keys.begin() + prefix.size, keys.begin());
    }
};

Keys keysOf(char16_t syllable) {
    const int offset = syllable - kFirstSyllable;
    Keys keys;
    keys.add(kInitials[std::size_t(offset / kSyllablesPerInitial)]);
    keys.add(char16_t(kFirstVowel + (offset % kSyllablesPerInitial) / kFinalCount));
    if (const int final = offset % kFinalCount; final != 0) {
        keys.add(kFinals[std::size_t(final)]);
    }
    return keys;
}

bool acceptsInitial(char16_t consonant, char16_t c) {
    return c == consonant || (isSyllable(c) && initialOf(c) == consonant);
}

// A syllable still being composed also matches what it may grow into.
bool acceptsPrefix(char16_t syllable, char16_t c) {
    return c == syllable || (isSyllable(c) && initialIndex(c) == initialIndex(syllable) &&
                             keysOf(c).startsWith(keysOf(syllable)));
}

// Typing a vowel after a composed syllable moves its last final consonant to the next syllable
// (살 + ㅏ = 사라, 닭 + ㅏ = 달가). Gives the syllable left behind and the consonant that moves.
std::optional<std::pair<char16_t, char16_t>> movedFinal(char16_t syllable) {
    // Only a precomposed syllable has a final to move; anything else would index past the table.
    if (!isSyllable(syllable)) {
        return std::nullopt;
    }
    const int final = finalIndex(syllable);
    if (final == 0) {
        return std::nullopt;
    }
    const char16_t letter = kFinals[std::size_t(final)];
    const auto compound = std::find_if(kCompounds.begin(), kCompounds.end(),
                                       [letter](const Compound& c) { return c.letter == letter; });
    if (compound == kCompounds.end()) {
        return std::pair(char16_t(syllable - final), letter);
    }
    const auto remaining = std::find(kFinals.begin(), kFinals.end(), compound->first) - kFinals.begin();
    return std::pair(char16_t(syllable - final + remaining), compound->second);
}

// So a composed final may already stand at the start of the next syllable.
bool acceptsMovedFinal(char16_t syllable, char16_t first, char16_t second) {
    const auto moved = movedFinal(syllable);
    return moved && first == moved->first && acceptsInitial(moved->second, second);
}

bool needsComposing(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= kFirstCombiningMark && !isSyllable(u) && !(u >= kFirstLetter && u <= kLastLetter);
    });
}

} // namespace

SearchKey SearchKey::of(const QString& lowered) {
    SearchKey key;
    if (needsComposing(lowered)) {
        QString composed = lowered.normalized(QString::NormalizationForm_C);
        if (composed != lowered) {
            key.composed = std::move(composed);
        }
    }
    const QString& text = key.composed.isNull() ? lowered : key.composed;
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return isSyllable(c.unicode()); })) {
        key.initials.resize(std::size_t(text.size()));
        std::transform(text.begin(), text.end(), key.initials.begin(),
                       [](QChar c) { return initialsByte(c.unicode()); });
    }
    return key;
}

SearchQuery::Form::Form(const QString& query, bool composingLast) : text(query) {
    initials.reserve(std::size_t(query.size()));
    positions.reserve(std::size_t(query.size()));
    for (qsizetype i = 0; i < query.size(); ++i) {
        const char16_t c = query[i].unicode();
        Position position{Position::Kind::Exact, c};
        if (isInitialConsonant(c)) {
            position.kind = Position::Kind::Initial;
        } else if (composingLast && i == query.size() - 1 && isSyllable(c)) {
            position.kind = Position::Kind::Prefix;
        }
        plain = plain && position.kind == Position::Kind::Exact;
        initials += initialsByte(c);
        positions.push_back(position);
    }
}

namespace {

template <typename Position> bool accepts(const Position& position, char16_t c) {
    switch (position.kind) {
    case Position::Kind::Exact:
        return c == position.ch;
    case Position::Kind::Initial:
        return acceptsInitial(position.ch, c);
    case Position::Kind::Prefix:
        return acceptsPrefix(position.ch, c);
    }
    return false;
}

// Whether every text character that `narrower` accepts is accepted by `wider`. A composing syllable
// whose final moves on accepts a pair of characters; its first one is what counts here.
template <typename Position> bool within(const Position& narrower, const Position& wider) {
    using Kind = typename Position::Kind;
    switch (narrower.kind) {
    case Kind::Exact:
        return accepts(wider, narrower.ch);
    case Kind::Initial:
        return wider.kind == Kind::Initial && wider.ch == narrower.ch;
    case Kind::Prefix:
        return (wider.kind == Kind::Initial && wider.ch == initialOf(narrower.ch)) ||
               (wider.kind == Kind::Prefix && keysOf(narrower.ch).startsWith(keysOf(wider.ch)));
    }
    return false;
}

// Whether the pair `first`, `second` of a longer query only matches where the composing syllable
// `wider` matches with its final moved on.
template <typename Position>
bool withinMovedFinal(const Position& first, const Position& second, const Position& wider) {
    using Kind = typename Position::Kind;
    if (wider.kind != Kind::Prefix) {
        return false;
    }
    const auto moved = movedFinal(wider.ch);
    return moved && first.kind == Kind::Exact && first.ch == moved->first &&
           within(second, Position{Kind::Initial, moved->second});
}

} // namespace

qsizetype SearchQuery::Form::matchEnd(const QString& haystack, qsizetype at) const {
    const qsizetype count = qsizetype(positions.size());
    if (at + count > haystack.size()) {
        return -1;
    }
    for (qsizetype i = 0; i + 1 < count; ++i) {
        if (!accepts(positions[std::size_t(i)], haystack[at + i].unicode())) {
            return -1;
        }
    }
    const Position& last = positions.back();
    const qsizetype end = at + count;
    if (accepts(last, haystack[end - 1].unicode())) {
        return end;
    }
    // The final consonant that moved on is part of what was typed, so the next syllable is too.
    if (last.kind == Position::Kind::Prefix && end < haystack.size() &&
        acceptsMovedFinal(last.ch, haystack[end - 1].unicode(), haystack[end].unicode())) {
        return end + 1;
    }
    return -1;
}

void SearchQuery::Form::findAll(const QString& haystack, std::vector<TextRange>& found) const {
    const qsizetype count = qsizetype(positions.size());
    if (plain) {
        for (qsizetype at = haystack.indexOf(text); at >= 0; at = haystack.indexOf(text, at + count)) {
            found.push_back({int(at), int(at + count)});
        }
        return;
    }
    for (qsizetype at = 0; at + count <= haystack.size();) {
        const qsizetype end = matchEnd(haystack, at);
        if (end < 0) {
            ++at;
            continue;
        }
        found.push_back({int(at), int(end)});
        at = end;
    }
}

bool SearchQuery::Form::matchesIn(const QString& haystack, const SearchKey* key) const {
    if (positions.empty()) {
        return true;
    }
    // Without a syllable in the text every position can only match its own character.
    if (plain || (key != nullptr && key->initials.empty())) {
        return haystack.contains(text);
    }
    if (key == nullptr) {
        for (qsizetype at = 0; at + qsizetype(positions.size()) <= haystack.size(); ++at) {
            if (matchesAt(haystack, at)) {
                return true;
            }
        }
        return false;
    }
    // Whatever a position accepts has the same initials byte, so only places where the query's
    // initials occur need a closer look.
    const std::string_view index = key->initials;
    for (std::size_t at = index.find(initials); at != std::string_view::npos;
         at = index.find(initials, at + 1)) {
        if (matchesAt(haystack, qsizetype(at))) {
            return true;
        }
    }
    return false;
}

bool SearchQuery::Form::implies(const Form& previous) const {
    const std::vector<Position>& wider = previous.positions;
    if (wider.size() > positions.size()) {
        return false;
    }
    if (wider.empty()) {
        return true;
    }
    const std::size_t last = wider.size() - 1;
    for (std::size_t offset = 0; offset + wider.size() <= positions.size(); ++offset) {
        bool all = true;
        for (std::size_t i = 0; all && i < last; ++i) {
            all = within(positions[offset + i], wider[i]);
        }
        const std::size_t end = offset + last;
        if (all && (within(positions[end], wider[last]) ||
                    (end + 1 < positions.size() &&
                     withinMovedFinal(positions[end], positions[end + 1], wider[last])))) {
            return true;
        }
    }
    return false;
}

SearchQuery::SearchQuery(const QString& lowered, bool composingLast)
    : plain_(lowered, composingLast), composingLast_(composingLast) {
    if (needsComposing(lowered)) {
        const QString composed = lowered.normalized(QString::NormalizationForm_C);
        if (composed != lowered) {
            composed_.emplace(composed, composingLast);
        }
    }
}

SearchQuery SearchQuery::fromField(const TextEditingValue& value) {
    const QString& text = value.text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return SearchQuery();
    }
    qsizetype start = 0;
    while (text[start].isSpace()) {
        ++start;
    }
    const qsizetype end = start + trimmed.size();
    const bool composingLast =
        value.isComposingRangeValid() && value.composing.start < end && value.composing.end >= end;
    return SearchQuery(trimmed.toLower(), composingLast);
}

bool SearchQuery::matches(const QString& lowered, const SearchKey& key) const {
    if (plain_.positions.empty()) {
        return true;
    }
    const bool alreadyComposed = key.composed.isNull();
    if (alreadyComposed && !composed_) {
        return plain_.matchesIn(lowered, &key);
    }
    // The text as stored keeps every match a plain substring test would find; the composed forms
    // add the ones that differ only in normalisation.
    return plain_.matchesIn(lowered, alreadyComposed ? &key : nullptr) ||
           (composed_ ? *composed_ : plain_).matchesIn(alreadyComposed ? lowered : key.composed, &key);
}

namespace {

// A text transformed into the form a query is compared with, and for each of its code units the
// stretch of the original text it came from.
struct MappedText {
    QString text;
    // Empty when every unit came from the unit at its own position.
    std::vector<TextRange> origins;

    TextRange originOf(TextRange range) const {
        if (origins.empty()) {
            return range;
        }
        return {origins[std::size_t(range.start)].start, origins[std::size_t(range.end - 1)].end};
    }
    // This text was made from the text of `outer`: its origins become origins in `outer`'s original.
    void mapThrough(const MappedText& outer) {
        if (outer.origins.empty()) {
            return;
        }
        for (TextRange& origin : origins) {
            origin = outer.originOf(origin);
        }
    }
};

// The text lower-cased as QString::toLower() does it, which maps every character on its own; only
// a character that lowers to more units than it has (İ) makes the positions differ.
MappedText lowerMapped(const QString& text) {
    MappedText result{text.toLower(), {}};
    if (result.text.size() == text.size()) {
        return result;
    }
    result.text.clear();
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString lower = text.mid(at, length).toLower();
        result.text += lower;
        result.origins.insert(result.origins.end(), std::size_t(lower.size()), {int(at), int(at + length)});
        at += length;
    }
    return result;
}

// Where composing can never join a character to the one before it: the characters below the
// combining marks, precomposed syllables, the compatibility letters and the leading jamo.
bool startsOwnCluster(char16_t c) {
    return c < kFirstCombiningMark || isSyllable(c) || (c >= kFirstLetter && c <= kLastLetter) ||
           (c >= kFirstLeadingJamo && c <= kLastLeadingJamo);
}

// The text in composed form (NFC), composed cluster by cluster so that each composed character
// knows the characters it was made of; the same text as composing it whole gives.
MappedText composeMapped(const QString& text) {
    MappedText result;
    result.text.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start + 1;
        while (end < size && !startsOwnCluster(text[end].unicode())) {
            ++end;
        }
        const QStringView cluster = QStringView(text).mid(start, end - start);
        const qsizetype before = result.text.size();
        if (needsComposing(cluster)) {
            result.text += cluster.toString().normalized(QString::NormalizationForm_C);
        } else {
            result.text += cluster;
        }
        const bool same = result.text.size() - before == cluster.size();
        for (qsizetype i = 0; i < result.text.size() - before; ++i) {
            // A cluster that kept its length kept its positions; any other is marked as a whole.
            result.origins.push_back(same ? TextRange{int(start + i), int(start + i + 1)}
                                          : TextRange{int(start), int(end)});
        }
        start = end;
    }
    return result;
}

} // namespace

std::vector<TextRange> SearchQuery::matchRanges(const QString& text) const {
    std::vector<TextRange> found;
    if (plain_.positions.empty()) {
        return found;
    }
    const MappedText lower = lowerMapped(text);
    std::vector<TextRange> own;
    plain_.findAll(lower.text, own);
    for (const TextRange& range : own) {
        found.push_back(lower.originOf(range));
    }
    // As matches() does: the composed forms add the places that differ only in normalisation.
    if (needsComposing(lower.text) || composed_) {
        MappedText whole = composeMapped(lower.text);
        whole.mapThrough(lower);
        std::vector<TextRange> more;
        (composed_ ? *composed_ : plain_).findAll(whole.text, more);
        for (const TextRange& range : more) {
            found.push_back(whole.originOf(range));
        }
    }
    // A mark ends after a character's marks, not between its letter and its accent.
    for (TextRange& range : found) {
        while (range.end < text.size() && (text[range.end].isMark() || text[range.end].isLowSurrogate())) {
            ++range.end;
        }
    }
    std::sort(found.begin(), found.end(), [](const TextRange& a, const TextRange& b) {
        return a.start != b.start ? a.start < b.start : a.end > b.end;
    });
    // A place both forms found, or one running into the next, is marked once.
    std::vector<TextRange> apart;
    for (const TextRange& range : found) {
        if (apart.empty() || range.start >= apart.back().end) {
            apart.push_back(range);
        } else {
            apart.back().end = std::max(apart.back().end, range.end);
        }
    }
    return apart;
}

bool SearchQuery::narrows(const SearchQuery& previous) const {
    const Form& composed = composed_ ? *composed_ : plain_;
    const Form& previousComposed = previous.composed_ ? *previous.composed_ : previous.plain_;
    return plain_.implies(previous.plain_) && composed.implies(previousComposed);
}

} // namespace notara
