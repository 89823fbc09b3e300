#include "updates/update_checker.h"

#include "model/json.h"
#include "updates/web_pages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

namespace {

constexpr int kHttpOk = 200;

} // namespace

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

// One check in flight. It owns its network client, so tearing the client down ends every connection
// the check opened. It deletes itself once the result is delivered or the check is abandoned.
class CheckRun : public QObject {
public:
    using Callback = UpdateChecker::Callback;

    CheckRun(QUrl url, QString currentVersion, const UpdateCheckOptions& options, QObject* context,
             Callback done)
        : url_(std::move(url)), currentVersion_(std::move(currentVersion)),
          tlsConfiguration_(options.tlsConfiguration), done_(std::move(done)) {
        if (context) {
            connect(context, &QObject::destroyed, this, &CheckRun::abandon);
        }
        // Coarse timers may fire up to 5 % early, which would cut a legitimate check short.
        for (auto [timer, interval] : {std::pair{&connectTimer_, options.connectTimeout},
                                       std::pair{&overallTimer_, options.overallTimeout}}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(interval);
            connect(timer, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        }
    }

    ~CheckRun() override { closeNetwork(); }

    // The network client, and with it the TLS library it loads, starts from an event of low
    // priority: it comes after every paint already waiting, as a window's are, so a check started
    // while the window is being put on screen does not hold up that frame.
    void start() { QCoreApplication::postEvent(this, new QEvent(kStartEvent), Qt::LowEventPriority); }

    // The result without any network access, still delivered from the event loop like any other.
    void failLater() {
        QTimer::singleShot(0, this, [this] { finish(std::nullopt); });
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kStartEvent) {
            return QObject::event(event);
        }
        if (!finished_) {
            begin();
        }
        return true;
    }

private:
    static constexpr QEvent::Type kStartEvent = QEvent::User;

    void begin() {
        overallTimer_.start();
        connectTimer_.start();
        manager_ = new QNetworkAccessManager(this);
        manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request(url_);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (tlsConfiguration_) {
            request.setSslConfiguration(*tlsConfiguration_);
        }
        reply_ = manager_->get(request);
        // Keeps Qt from buffering far past the limit while the body streams in.
        reply_->setReadBufferSize(UpdateChecker::kMaxManifestBytes + 1);
        connect(reply_, &QNetworkReply::encrypted, this, [this] { connectTimer_.stop(); });
        connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
            connectTimer_.stop();
            if (!statusIsOk()) {
                finish(std::nullopt);
            }
        });
        connect(reply_, &QNetworkReply::readyRead, this, [this] {
            if (!readBody()) {
                finish(std::nullopt);
            }
        });
        connect(reply_, &QNetworkReply::finished, this, [this] {
            const bool complete = reply_->error() == QNetworkReply::NoError && readBody();
            finish(complete ? versionFromManifest(body_, currentVersion_) : std::nullopt);
        });
    }

    bool statusIsOk() const {
        const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() && status.toInt() == kHttpOk;
    }

    // Drains what has arrived; false once the response cannot be a manifest any more.
    bool readBody() {
        if (!statusIsOk()) {
            return false;
        }
        body_ += reply_->readAll();
        return body_.size() <= UpdateChecker::kMaxManifestBytes;
    }

    void closeNetwork() {
        connectTimer_.stop();
        overallTimer_.stop();
        if (reply_) {
            reply_->disconnect(this);
            // Not aborted right here: this may run inside one of the reply's own signals, where Qt does
            // not expect the reply to change state under it. Destroying the reply ends its request.
            reply_->deleteLater();
            reply_ = nullptr;
        }
        if (manager_) {
            manager_->deleteLater();
            manager_ = nullptr;
        }
    }

    void finish(std::optional<QString> result) {
        if (finished_) {
            return;
        }
        finished_ = true;
        closeNetwork();
        // Delivered from a fresh event rather than from inside a network signal, so the callback may
        // open dialogs or destroy the context without pulling the ground from under this object.
        QTimer::singleShot(0, this, [this, result = std::move(result)]() mutable {
            Callback done = std::move(done_);
            deleteLater();
            // Empty when the context went away in the meantime.
            if (done) {
                done(std::move(result));
            }
        });
    }

    void abandon() {
        finished_ = true;
        closeNetwork();
        done_ = nullptr;
        deleteLater();
    }

    QUrl url_;
    QString currentVersion_;
    std::optional<QSslConfiguration> tlsConfiguration_;
    Callback done_;
    QTimer connectTimer_;
    QTimer overallTimer_;
    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;
    bool finished_ = false;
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

void UpdateChecker::check(QObject* context, Callback done) const {
    const QUrl url(manifestUrl_, QUrl::StrictMode);
    auto* run = new CheckRun(url, currentVersion_, options_, context, std::move(done));
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        run->failLater();
        return;
    }
    run->start();
}

} // namespace notara
