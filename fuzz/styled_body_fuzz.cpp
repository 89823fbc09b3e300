// Styled bodies and the older markup, each compared with a plain reference version written
// straight from their description: JSON input goes through StyledBody::fromJson, any other input
// through migrateLegacyBody. The stored ranges of a body read back to the same masks.

#include "fuzz_support.h"
#include "model/errors.h"
#include "model/styled_body.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

using namespace notara;

namespace {

// The markers are measured in UTF-16 units, six for the opener and two for the closer, which is
// the literal 2 used below.
const QString kLargeOpen = QStringLiteral("[[큰글자:");
const QString kLargeClose = QStringLiteral("]]");

// The older markup, marker by marker, with no shortcut of any kind.
class ReferenceMarkup {
public:
    // The source is held by reference and must outlive this object. The flag looks at the whole
    // text, so one opener anywhere changes how a stray closer is treated everywhere.
    explicit ReferenceMarkup(const QString& source) : s_(source), largeFlag_(source.contains(kLargeOpen)) {}

    StyledBody convert() {
        parse(0, s_.size(), 0, 0);
        return StyledBody(out_, masks_);
    }

private:
    bool at(qsizetype i, const QString& marker) const { return QStringView(s_).mid(i).startsWith(marker); }

    // Counts levels to find the closer that balances an opener already passed. With openers at 0
    // and 7 and closers at 14 and 17, a scan from 6 rises to level 2, drops to 1 at 14 and returns
    // 17.
    std::optional<qsizetype> largeClose(qsizetype from, qsizetype end) const {
        int level = 1;
        qsizetype scan = from;
        while (true) {
            const qsizetype close = s_.indexOf(kLargeClose, scan);
            if (close < 0 || close + 2 > end) {
                return std::nullopt;
            }
            const qsizetype open = s_.indexOf(kLargeOpen, scan);
            if (open >= 0 && open < close) {
                ++level;
                scan = open + kLargeOpen.size();
                continue;
            }
            if (--level == 0) {
                return close;
            }
            scan = close + 2;
        }
    }

    // Appends the visible characters from start up to, not including, end. Styled spans recurse
    // with their bit added, so nested styles combine. Depth starts at 0: 128 nested spans pass and
    // the next one throws.
    void parse(qsizetype start, qsizetype end, int mask, int depth) {
        if (depth > 128) {
            throw FormatError("Legacy formatting is too deeply nested.");
        }
        qsizetype i = start;
        while (i < end) {
            bool matched = false;
            if (at(i, kLargeOpen)) {
                const qsizetype content = i + kLargeOpen.size();
                if (const auto close = largeClose(content, end)) {
                    parse(content, *close, mask | 8, depth + 1);
                    i = *close + 2;
                    continue;
                }
            }
            for (const auto& [marker, bit] :
                 {std::pair{QStringLiteral("=="), 4}, std::pair{QStringLiteral("__"), 2},
                  std::pair{QStringLiteral("*"), 1}}) {
                if (!at(i, marker)) {
                    continue;
                }
                const qsizetype content = i + marker.size();
                // The search runs over the whole source, so the next check must refuse a closer
                // outside the enclosing span. In ==*a==* the star at 2 finds its partner at 6,
                // past the span's end at 4, and is copied as text.
                const qsizetype close = s_.indexOf(marker, content);
                if (close >= 0 && close + marker.size() <= end) {
                    // An empty pair such as ==== recurses on an empty span and vanishes from the
                    // text.
                    parse(content, close, mask | bit, depth + 1);
                    i = close + marker.size();
                    matched = true;
                    break;
                }
            }
            if (matched) {
                continue;
            }
            // Reached when an opener has no balancing closer within this span: the style then runs
            // to the span's end, and the recursion consumes all that is left.
            if (largeFlag_ && at(i, kLargeOpen)) {
                parse(i + kLargeOpen.size(), end, mask | 8, depth + 1);
                return;
            }
            // With an opener somewhere in the source, a leftover closer is dropped; without one,
            // a]] stays three plain characters.
            if (largeFlag_ && at(i, kLargeClose)) {
                i += 2;
                continue;
            }
            out_.append(s_[i]);
            masks_.push_back(StyleMask(mask));
            ++i;
        }
    }

    const QString& s_;
    bool largeFlag_;
    QString out_;
    std::vector<StyleMask> masks_;
};

std::optional<StyledBody> referenceMarkup(const QString& source) {
    try {
        return ReferenceMarkup(source).convert();
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// A FormatError becomes an empty result, so a refusal by one side equals a refusal by the other.
// Other exceptions escape.
template <typename Convert> std::optional<StyledBody> attempt(Convert&& convert) {
    try {
        return convert();
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// Stored ranges applied one after another, later ones overwriting earlier ones.
std::optional<StyledBody> referenceRanges(const Json& payload) {
    const Json& body = memberOrNull(payload, "body");
    if (!body.is_string()) {
        return std::nullopt;
    }
    const QString text = toQString(body.get<std::string>());
    const Json& version = memberOrNull(payload, "bodyFormatVersion");
    // Compared as a number, so 1 and 1.0 both select the stored ranges; a missing, textual or
    // different version sends the body through the markup.
    if (!(version.is_number() && version.get<double>() == 1.0)) {
        return referenceMarkup(text);
    }
    const Json& ranges = memberOrNull(payload, "bodyStyles");
    if (!ranges.is_array()) {
        return std::nullopt;
    }
    std::vector<StyleMask> masks(std::size_t(text.size()), 0);
    for (const Json& range : ranges) {
        const auto start = integerValue(memberOrNull(range, "start"));
        const auto end = integerValue(memberOrNull(range, "end"));
        const auto mask = integerValue(memberOrNull(range, "mask"));
        // The optionals are tested before they are dereferenced. One bad range rejects the whole
        // body, while a start equal to its end passes and writes nothing.
        if (!range.is_object() || !start || !end || !mask || *start < 0 || *start > *end ||
            *end > text.size() || *mask < 0 || *mask > 255) {
            return std::nullopt;
        }
        for (std::int64_t i = *start; i < *end; ++i) {
            // Assignment, not a bitwise or: 0..4 with mask 1 followed by 2..3 with mask 0 gives 1,
            // 1, 0, 1.
            masks[std::size_t(i)] = StyleMask(*mask);
        }
    }
    return StyledBody(text, masks);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    std::optional<StyledBody> body;
    if (const auto payload = fuzz::parsed(text); payload && payload->is_object()) {
        body = attempt([&] { return StyledBody::fromJson(*payload); });
        FUZZ_CHECK(body == referenceRanges(*payload));
    } else {
        const QString source = QString::fromUtf8(text.data(), qsizetype(text.size()));
        body = attempt([&] { return migrateLegacyBody(source); });
        FUZZ_CHECK(body == referenceMarkup(source));
    }
    if (body) {
        FUZZ_CHECK(body->styles.size() == std::size_t(body->text.size()));
        Json stored = Json::object();
        stored["body"] = toUtf8(body->text);
        // Version 1 makes fromJson read the ranges back instead of treating the text as markup.
        stored["bodyFormatVersion"] = 1;
        stored["bodyStyles"] = body->rangesJson();
        // Lone surrogates do not survive UTF-8; only bodies that do are compared.
        if (toQString(toUtf8(body->text)) == body->text) {
            FUZZ_CHECK(StyledBody::fromJson(stored) == *body);
        }
    }
    return 0;
}
