#include "model/styled_body.h"

#include "model/errors.h"

#include <algorithm>
#include <cstdint>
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

StyledBody::StyledBody(QString plainText)
    : text(std::move(plainText)), styles(std::size_t(text.size()), StyleMask(0)) {}

StyledBody::StyledBody(QString text, std::vector<StyleMask> styles)
    : text(std::move(text)), styles(std::move(styles)) {}

std::vector<StyleRange> StyledBody::ranges() const {
    std::vector<StyleRange> result;
    const std::size_t count = styles.size();
    std::size_t p = 0;
    while (p < count) {
        const StyleMask mask = styles[p];
        std::size_t q = p + 1;
        while (q < count && styles[q] == mask) {
            ++q;
        }
        if (mask != 0) {
            result.push_back(StyleRange{int(p), int(q), int(mask)});
        }
        p = q;
    }
    return result;
}

Json StyledBody::rangesJson() const {
    Json array = Json::array();
    for (const StyleRange& range : ranges()) {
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
        if (start < 0 || start > end || end > length) {
            throw FormatError(kInvalidRange);
        }
        // Masks live in a byte; a stored mask that a byte cannot hold would otherwise be cut
        // silently into a different style.
        if (mask < 0 || mask > std::numeric_limits<StyleMask>::max()) {
            throw FormatError(kInvalidRange);
        }
        std::fill(styles.begin() + start, styles.begin() + end, StyleMask(mask));
    }
    return StyledBody(std::move(text), std::move(styles));
}

} // namespace notara
