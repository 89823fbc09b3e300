/*
 * Turns a stored note payload into text with one style mask per UTF-16 code unit, and turns such
 * masks back into the compact range list that is saved. Reading either paints the stored ranges
 * onto masks that start at 0 or passes the text to migrateLegacyBody. Writing walks the masks run
 * by run and skips plain ones, so unstyled text appears in storage only as gaps between ranges.
 */
#include "model/styled_body.h"

#include "model/errors.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace notara {

namespace {

const char* const kInvalidBody = "Invalid note body.";
const char* const kUnsupportedFormatting = "Unsupported body formatting.";
const char* const kInvalidRange = "Invalid body style range.";

// Stored bodies whose version is not 1 predate style ranges. The version is compared by numeric
// value, so 1.0 counts as 1 while "1" or true do not.
bool isFormatVersionOne(const Json& version) {
    return version.is_number() && version.get<double>() == 1.0;
}

std::int64_t rangeMember(const Json& range, const char* key) {
    const auto value = integerValue(memberOrNull(range, key));
    if (!value) {
        throw FormatError(kInvalidRange);
    }
    return *value;
}

// The first position from `from` on whose mask is not `mask`, or `count`. A long body is mostly
// long runs of one mask, and its ranges are taken on every save, so runs are crossed a word at a time.
std::size_t runEnd(const StyleMask* masks, std::size_t from, std::size_t count, StyleMask mask) {
    static_assert(sizeof(StyleMask) == 1);
    std::size_t q = from;
    if constexpr (std::endian::native == std::endian::little) {
        // XOR with eight copies of the mask leaves zero bytes where the masks agree. In
        // little-endian order the lowest byte is the first element, so trailing zero bits divided
        // by 8 give the first mismatch: for 2 2 2 5 and mask 2, the fourth byte becomes 7 after 24
        // zero bits, and the run ends at q + 3.
        const std::uint64_t repeated = 0x0101010101010101ULL * mask;
        while (q + 8 <= count) {
            std::uint64_t word = 0;
            std::memcpy(&word, masks + q, 8);
            if (const std::uint64_t differing = word ^ repeated; differing != 0) {
                return q + std::size_t(std::countr_zero(differing) / 8);
            }
            q += 8;
        }
    }
    while (q < count && masks[q] == mask) {
        ++q;
    }
    return q;
}

} // namespace

QString noteStyleName(NoteStyle style) {
    switch (style) {
    case NoteStyle::italic:
        return QStringLiteral("NoteStyle.italic");
    case NoteStyle::underline:
        return QStringLiteral("NoteStyle.underline");
    case NoteStyle::highlight:
        return QStringLiteral("NoteStyle.highlight");
    case NoteStyle::large:
        return QStringLiteral("NoteStyle.large");
    }
    return {};
}

// The member text is declared before styles, so it is already filled when its size is read here;
// swapping the two declarations would break this.
StyledBody::StyledBody(QString plainText)
    : text(std::move(plainText)), styles(std::size_t(text.size()), StyleMask(0)) {}

StyledBody::StyledBody(QString text, std::vector<StyleMask> styles)
    : text(std::move(text)), styles(std::move(styles)) {}

std::vector<StyleRange> StyledBody::ranges() const {
    return rangesOf(styles);
}

std::vector<StyleRange> StyledBody::rangesOf(const std::vector<StyleMask>& styles) {
    std::vector<StyleRange> result;
    const std::size_t count = styles.size();
    std::size_t p = 0;
    while (p < count) {
        const StyleMask mask = styles[p];
        // The masks {0, 2, 2, 3} give [1, 3) with mask 2 and [3, 4) with mask 3. Searching from p
        // + 1 makes q exceed p, so the loop advances.
        const std::size_t q = runEnd(styles.data(), p + 1, count, mask);
        if (mask != 0) {
            result.push_back(StyleRange{int(p), int(q), int(mask)});
        }
        p = q;
    }
    return result;
}

bool StyledBody::isPlain(const std::vector<StyleMask>& styles) {
    return std::all_of(styles.begin(), styles.end(), [](StyleMask mask) { return mask == 0; });
}

Json StyledBody::rangesJson() const {
    return rangesJsonOf(styles);
}

Json StyledBody::rangesJsonOf(const std::vector<StyleMask>& styles) {
    // A plain body gives an empty array, not null; fromJson rejects a bodyStyles that is not an
    // array.
    Json array = Json::array();
    for (const StyleRange& range : rangesOf(styles)) {
        Json object = Json::object();
        object["start"] = range.start;
        object["end"] = range.end;
        object["mask"] = range.mask;
        array.push_back(std::move(object));
    }
    return array;
}

StyledBody StyledBody::fromJson(const Json& payload) {
    if (!payload.is_object()) {
        throw FormatError(kInvalidBody);
    }
    const Json& body = memberOrNull(payload, "body");
    if (!body.is_string()) {
        throw FormatError(kInvalidBody);
    }
    QString text = toQString(body.get_ref<const std::string&>());
    if (!isFormatVersionOne(memberOrNull(payload, "bodyFormatVersion"))) {
        return migrateLegacyBody(text);
    }

    const Json& stored = memberOrNull(payload, "bodyStyles");
    if (!stored.is_array()) {
        throw FormatError(kUnsupportedFormatting);
    }
    const std::int64_t length = text.size();
    std::vector<StyleMask> styles(std::size_t(length), StyleMask(0));
    for (const Json& range : stored) {
        if (!range.is_object()) {
            throw FormatError(kInvalidRange);
        }
        const std::int64_t start = rangeMember(range, "start");
        const std::int64_t end = rangeMember(range, "end");
        const std::int64_t mask = rangeMember(range, "mask");
        // Together these keep both ends within 0 to length, which the iterator arithmetic below
        // relies on. An empty range, with start equal to end, passes and paints nothing.
        if (start < 0 || start > end || end > length) {
            throw FormatError(kInvalidRange);
        }
        // Masks live in a byte; a stored mask that a byte cannot hold would otherwise be cut
        // silently into a different style.
        if (mask < 0 || mask > std::numeric_limits<StyleMask>::max()) {
            throw FormatError(kInvalidRange);
        }
        // A later range overwrites an earlier one instead of adding to it: [0, 4) with mask 1,
        // then [2, 6) with mask 2, gives 1 1 2 2 2 2.
        std::fill(styles.begin() + start, styles.begin() + end, StyleMask(mask));
    }
    return StyledBody(std::move(text), std::move(styles));
}

} // namespace notara
