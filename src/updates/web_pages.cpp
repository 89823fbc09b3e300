#include "updates/web_pages.h"

#include <QUrl>

namespace notara {

bool isWebPageAddress(const QString& address) {
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) {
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
