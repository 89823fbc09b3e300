#include "updates/update_checker.h"

#include "model/json.h"
#include "updates/manifest_fetch.h"
#include "updates/web_pages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibrary>
#include <QObject>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <utility>

#ifndef NOTARA_UPDATE_HOST
#error "NOTARA_UPDATE_HOST must name the host of the update server"
#endif
#if !defined(NOTARA_FEEDBACK_FORM_EN) || !defined(NOTARA_FEEDBACK_FORM_KO)
#error "NOTARA_FEEDBACK_FORM_EN and NOTARA_FEEDBACK_FORM_KO must name the feedback forms"
#endif

namespace notara {

std::optional<QString> versionFromManifest(const QByteArray& body, const QString& currentVersion) {
    // Whatever charset the server declares, the manifest is UTF-8; malformed bytes reject it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    try {
        const Json manifest = parseJson(std::string_view(utf8.constData(), std::size_t(utf8.size())));
        const Json& version = memberOrNull(manifest, "version");
        if (!version.is_string()) {
            return std::nullopt;
        }
        QString candidate = toQString(version.get<std::string>());
        if (!isNewerVersion(candidate, currentVersion)) {
            return std::nullopt;
        }
        return candidate;
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

// Opens the network library on first use; it stays loaded for the rest of the session.
StartManifestFetch manifestFetcher(const QString& libraryPath) {
    return reinterpret_cast<StartManifestFetch>(QLibrary::resolve(libraryPath, kStartManifestFetchSymbol));
}

// One check waiting to start. The network library, and with it the TLS library, is opened from an
// event of low priority: it comes after every paint already waiting, as a window's are, so a check
// started while the window is being put on screen does not hold up that frame.
class PendingCheck : public QObject {
public:
    PendingCheck(ManifestFetchRequest request, QString libraryPath, QString currentVersion, QObject* context,
                 UpdateChecker::Callback done)
        : request_(std::move(request)), libraryPath_(std::move(libraryPath)),
          currentVersion_(std::move(currentVersion)), context_(context), done_(std::move(done)) {
        if (context) {
            // Abandoned with its context: `done` never runs.
            connect(context, &QObject::destroyed, this, [this] {
                done_ = nullptr;
                deleteLater();
            });
        }
    }

    void post(std::chrono::milliseconds delay) {
        if (delay <= std::chrono::milliseconds::zero()) {
            QCoreApplication::postEvent(this, new QEvent(kStartEvent), Qt::LowEventPriority);
            return;
        }
        QTimer::singleShot(delay, Qt::PreciseTimer, this,
                           [this] { post(std::chrono::milliseconds::zero()); });
    }

    // The result without any network access, still delivered from the event loop like any other.
    void failLater() {
        QTimer::singleShot(0, this, [this] { deliver(std::nullopt); });
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kStartEvent) {
            return QObject::event(event);
        }
        const StartManifestFetch start = done_ ? manifestFetcher(libraryPath_) : nullptr;
        if (start == nullptr) {
            // Without the library there is no check; like any other failure, it ends quietly.
            failLater();
            return true;
        }
        start(request_, context_,
              [currentVersion = currentVersion_, done = std::move(done_)](std::optional<QByteArray> body) {
                  done(body ? versionFromManifest(*body, currentVersion) : std::nullopt);
              });
        deleteLater();
        return true;
    }

private:
    static constexpr QEvent::Type kStartEvent = QEvent::User;

    void deliver(std::optional<QString> version) {
        UpdateChecker::Callback done = std::move(done_);
        deleteLater();
        if (done) {
            done(std::move(version));
        }
    }

    ManifestFetchRequest request_;
    QString libraryPath_;
    QString currentVersion_;
    QObject* context_;
    UpdateChecker::Callback done_;
};

} // namespace

QString updateManifestUrl() {
    return QStringLiteral("https://" NOTARA_UPDATE_HOST "/updates/windows.json");
}

QString updateWebsiteUrl() {
    return QStringLiteral("https://" NOTARA_UPDATE_HOST "/");
}

QString feedbackFormUrl(const QString& languageCode) {
    return languageCode == u"ko" ? QStringLiteral(NOTARA_FEEDBACK_FORM_KO)
                                 : QStringLiteral(NOTARA_FEEDBACK_FORM_EN);
}

UpdateChecker::UpdateChecker(QString manifestUrl, QString currentVersion, UpdateCheckOptions options)
    : manifestUrl_(std::move(manifestUrl)), currentVersion_(std::move(currentVersion)),
      options_(std::move(options)) {}

QString manifestFetchLibraryPath() {
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1StringView(kManifestFetchLibraryName);
}

void UpdateChecker::check(QObject* context, Callback done) const {
    ManifestFetchRequest request;
    request.url = QUrl(manifestUrl_, QUrl::StrictMode);
    request.connectTimeout = options_.connectTimeout;
    request.overallTimeout = options_.overallTimeout;
    request.trustedCertificates = options_.trustedCertificates;
    request.maxBytes = kMaxManifestBytes;
    const QUrl& url = request.url;
    const bool valid = url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
    const QString library =
        options_.fetchLibrary.isEmpty() ? manifestFetchLibraryPath() : options_.fetchLibrary;
    auto* check = new PendingCheck(std::move(request), library, currentVersion_, context, std::move(done));
    if (!valid) {
        check->failLater();
        return;
    }
    check->post(options_.startDelay);
}

} // namespace notara
