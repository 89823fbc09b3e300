#include "updates/web_pages.h"

#include <QUrl>

namespace notara {

namespace {

// Blanks of every kind, control characters and the invisible format characters (a zero-width
// space, a right-to-left override) that make an address read as something it is not.
bool isBlankOrInvisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isWebPageAddress(const QString& address) {
    if (address.size() > kMaxWebAddressLength) {
        return false;
    }
    // By code point: some format characters (the tag characters) lie beyond U+FFFF. A surrogate
    // without its partner is no character at all.
    for (qsizetype i = 0; i < address.size(); ++i) {
        char32_t c = address[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < address.size() && address[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(address[i], address[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return false;
        }
        if (isBlankOrInvisible(c)) {
            return false;
        }
    }
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

ProgramCommand browserCommand(const QString& address) {
#if defined(Q_OS_WIN)
    return {QStringLiteral("rundll32.exe"), {QStringLiteral("url.dll,FileProtocolHandler"), address}};
#elif defined(Q_OS_MACOS)
    return {QStringLiteral("open"), {address}};
#else
    return {QStringLiteral("xdg-open"), {address}};
#endif
}

} // namespace notara
