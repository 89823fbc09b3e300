#include "import/text_decoding.h"

#include <QStringDecoder>

namespace notara {

namespace {

#include "import/cp949_table.inc"

bool pairsEverySurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return false;
        }
    }
    return true;
}

// Qt's decoders mark malformed input instead of refusing it, and pass a lone UTF-16 surrogate
// through; a file that needs either was not in that encoding. The mark has been taken off by then,
// so a second one is text (a zero-width no-break space) and stays.
std::optional<QString> strictDecode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || !pairsEverySurrogate(text)) {
        return std::nullopt;
    }
    return text;
}

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

} // namespace

std::optional<QString> decodeCp949(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            continue;
        }
        if (lead < kCp949LeadFirst || lead > kCp949LeadLast || i + 1 >= bytes.size()) {
            return std::nullopt;
        }
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < kCp949TrailFirst || trail > kCp949TrailLast) {
            return std::nullopt;
        }
        const char16_t unit = kCp949[lead - kCp949LeadFirst][trail - kCp949TrailFirst];
        if (unit == 0) {
            return std::nullopt;
        }
        text.append(QChar(unit));
    }
    return text;
}

std::optional<DecodedText> decodeText(QByteArrayView bytes) {
    struct Marked {
        QByteArrayView mark;
        QStringConverter::Encoding encoding;
        TextEncoding name;
    };
    static const Marked kMarks[] = {
        {"\xEF\xBB\xBF", QStringConverter::Utf8, TextEncoding::utf8Bom},
        {"\xFF\xFE", QStringConverter::Utf16LE, TextEncoding::utf16LeBom},
        {"\xFE\xFF", QStringConverter::Utf16BE, TextEncoding::utf16BeBom},
    };
    for (const Marked& marked : kMarks) {
        if (startsWith(bytes, marked.mark)) {
            const QByteArrayView rest = bytes.sliced(marked.mark.size());
            // A UTF-16 text of an odd number of bytes ends in half a code unit.
            if (marked.name != TextEncoding::utf8Bom && rest.size() % 2 != 0) {
                return std::nullopt;
            }
            auto text = strictDecode(marked.encoding, rest);
            if (!text) {
                return std::nullopt;
            }
            return DecodedText{std::move(*text), marked.name};
        }
    }
    if (auto text = strictDecode(QStringConverter::Utf8, bytes)) {
        return DecodedText{std::move(*text), TextEncoding::utf8};
    }
    if (auto text = decodeCp949(bytes)) {
        return DecodedText{std::move(*text), TextEncoding::cp949};
    }
    return std::nullopt;
}

} // namespace notara
