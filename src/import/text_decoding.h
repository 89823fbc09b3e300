#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace notara {

enum class TextEncoding : std::uint8_t { utf8, utf8Bom, utf16LeBom, utf16BeBom, cp949 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::utf8;
};

// The text of a file whose encoding nobody wrote down: a byte order mark decides (UTF-8, UTF-16
// little or big endian); without one the bytes are UTF-8 when they read as UTF-8, and CP949 (what
// Korean Windows Notepad saved for years) when they do not but read cleanly as CP949. Nothing
// when neither reads them, or a marked text does not follow its mark.
std::optional<DecodedText> decodeText(QByteArrayView bytes);

// CP949 alone: ASCII bytes as themselves, every other byte the lead of a mapped pair. Nothing on
// any byte that is not.
std::optional<QString> decodeCp949(QByteArrayView bytes);

} // namespace notara
