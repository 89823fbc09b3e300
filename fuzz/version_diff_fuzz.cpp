// Two versions of a text compared as the history view compares them: the segments must spell both
// versions back exactly, masks included, and cut only between whole characters of each.
//
// Input: one mode byte, then the older text, a 0xFF byte, and the newer text or a piece that is
// spliced into the older text (so that long equal ends occur as often as in real versions). The
// texts are read as UTF-8 or as raw UTF-16, which also gives lone surrogates.

#include "fuzz_support.h"
#include "rich_text/version_diff.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <string_view>

using namespace notara;

namespace {

QString decode(std::string_view bytes, bool utf16) {
    if (!utf16) {
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += QChar(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
    }
    return text;
}

StyledBody styledFrom(const QString& text, unsigned salt) {
    std::vector<StyleMask> masks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        masks.push_back(
            StyleMask((text[i].unicode() + salt * unsigned(i)) % 7 == 0 ? (salt + unsigned(i)) % 16 : 0));
    }
    return StyledBody(text, masks);
}

bool between(QTextBoundaryFinder& characters, qsizetype position) {
    characters.setPosition(position);
    return characters.isAtBoundary();
}

void check(const StyledBody& older, const StyledBody& newer) {
    const TextDiff diff = compareBodies(older, newer);
    FUZZ_CHECK(diff.older() == older);
    FUZZ_CHECK(diff.newer() == newer);
    QTextBoundaryFinder olderCharacters(QTextBoundaryFinder::Grapheme, older.text);
    QTextBoundaryFinder newerCharacters(QTextBoundaryFinder::Grapheme, newer.text);
    qsizetype a = 0;
    qsizetype b = 0;
    for (std::size_t i = 0; i < diff.segments.size(); ++i) {
        const DiffSegment& segment = diff.segments[i];
        FUZZ_CHECK(!segment.text.isEmpty());
        FUZZ_CHECK(i == 0 || diff.segments[i - 1].kind != segment.kind);
        if (segment.kind != SegmentKind::inserted) {
            a += segment.text.size();
            FUZZ_CHECK(between(olderCharacters, a));
        }
        if (segment.kind != SegmentKind::deleted) {
            b += segment.text.size();
            FUZZ_CHECK(between(newerCharacters, b));
        }
    }
    FUZZ_CHECK(diff.textChanged() == (older.text != newer.text));
    const TextDiff plain = compareTexts(older.text, newer.text);
    FUZZ_CHECK(plain.older().text == older.text);
    FUZZ_CHECK(plain.newer().text == newer.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t mode = data[0];
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const std::size_t split = std::min(rest.find('\xFF'), rest.size());
    const bool utf16 = (mode & 1) != 0;
    const QString older = decode(rest.substr(0, split), utf16);
    const QString second = decode(split < rest.size() ? rest.substr(split + 1) : std::string_view(), utf16);
    QString newer = second;
    if ((mode & 2) != 0) {
        newer = older;
        newer.insert(older.isEmpty() ? 0 : qsizetype(mode >> 2) % (older.size() + 1), second);
    }
    const StyledBody olderBody = styledFrom(older, 3);
    check(olderBody, styledFrom(newer, (mode & 4) != 0 ? 3 : 5));
    // Styles changed over the same text.
    check(olderBody, styledFrom(older, mode));
    return 0;
}
