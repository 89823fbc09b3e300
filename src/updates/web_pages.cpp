#include "updates/web_pages.h"

#include <QUrl>

#if !defined(NOTARA_FEEDBACK_FORM_EN) || !defined(NOTARA_FEEDBACK_FORM_KO)
#error "NOTARA_FEEDBACK_FORM_EN and NOTARA_FEEDBACK_FORM_KO must name the feedback forms"
#endif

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

QString feedbackFormUrl(const QString& languageCode) {
    return languageCode == u"ko" ? QStringLiteral(NOTARA_FEEDBACK_FORM_KO)
                                 : QStringLiteral(NOTARA_FEEDBACK_FORM_EN);
}

} // namespace notara
