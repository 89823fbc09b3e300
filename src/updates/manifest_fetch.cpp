// The update check's network client, built as the library the program opens when a check starts.
#include "updates/manifest_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <utility>

namespace notara {

namespace {

constexpr int kHttpOk = 200;

// One fetch in flight. It owns its network client, so tearing the client down ends every connection
// the fetch opened. It deletes itself once the result is delivered or the fetch is abandoned.
class FetchRun : public QObject {
public:
    FetchRun(const ManifestFetchRequest& request, QObject* context, ManifestFetchDone done)
        : request_(request), done_(std::move(done)) {
        if (context) {
            connect(context, &QObject::destroyed, this, &FetchRun::abandon);
        }
        // Coarse timers may fire up to 5 % early, which would cut a legitimate fetch short.
        for (auto [timer, interval] : {std::pair{&connectTimer_, request.connectTimeout},
                                       std::pair{&overallTimer_, request.overallTimeout}}) {
            timer->setSingleShot(true);
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(interval);
            connect(timer, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        }
    }

    ~FetchRun() override { closeNetwork(); }

    void begin() {
        overallTimer_.start();
        connectTimer_.start();
        manager_ = new QNetworkAccessManager(this);
        manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkRequest request(request_.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (request_.trustedCertificates) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(QSslCertificate::fromData(*request_.trustedCertificates, QSsl::Pem));
            request.setSslConfiguration(tls);
        }
        reply_ = manager_->get(request);
        // Keeps Qt from buffering far past the limit while the body streams in.
        reply_->setReadBufferSize(request_.maxBytes + 1);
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
            finish(complete ? std::optional<QByteArray>(body_) : std::nullopt);
        });
    }

private:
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
        return body_.size() <= request_.maxBytes;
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

    void finish(std::optional<QByteArray> result) {
        if (finished_) {
            return;
        }
        finished_ = true;
        closeNetwork();
        // Delivered from a fresh event rather than from inside a network signal, so the callback may
        // open dialogs or destroy the context without pulling the ground from under this object.
        QTimer::singleShot(0, this, [this, result = std::move(result)]() mutable {
            ManifestFetchDone done = std::move(done_);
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

    ManifestFetchRequest request_;
    ManifestFetchDone done_;
    QTimer connectTimer_;
    QTimer overallTimer_;
    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    QByteArray body_;
    bool finished_ = false;
};

} // namespace

} // namespace notara

// The library's one entry point, looked up by name (kStartManifestFetchSymbol).
extern "C" Q_DECL_EXPORT void notaraStartManifestFetch(const notara::ManifestFetchRequest& request,
                                                       QObject* context, notara::ManifestFetchDone done) {
    auto* run = new notara::FetchRun(request, context, std::move(done));
    run->begin();
}

// Checked where both halves meet: the exported function has the type the program looks up.
static_assert(std::is_same_v<decltype(&notaraStartManifestFetch), notara::StartManifestFetch>);
