#pragma once

#include "updates/version.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace notara {

// Where the update manifest and the update website live; the host is chosen when the program is built.
QString updateManifestUrl();
QString updateWebsiteUrl();

// The version a manifest body names when it is newer than `currentVersion`: the body must be UTF-8
// JSON whose member "version" is a text. Nothing for any other body.
std::optional<QString> versionFromManifest(const QByteArray& body, const QString& currentVersion);

struct UpdateCheckOptions {
    // Until the TLS session is established.
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(4);
    // From the start of the check to the end of the body.
    std::chrono::milliseconds overallTimeout = std::chrono::seconds(5);
    // PEM certificates that replace the system's trusted authorities, for instance to trust one
    // particular certificate.
    std::optional<QByteArray> trustedCertificates;
    // The network library (kManifestFetchLibraryName, without the platform's suffix); empty: the one
    // beside the program.
    QString fetchLibrary;
    // How long the check waits before it opens the network library and connects.
    std::chrono::milliseconds startDelay{0};
};

// The network library beside the program.
QString manifestFetchLibraryPath();

// Asks the update manifest whether a version newer than the running one exists. Every failure (bad
// address, network, TLS, time limits, a status other than 200, redirects, an oversized or malformed
// body, a missing network library) ends the check quietly with no version.
class UpdateChecker {
public:
    using Callback = std::function<void(std::optional<QString> newerVersion)>;

    explicit UpdateChecker(QString manifestUrl = updateManifestUrl(), QString currentVersion = appVersion(),
                           UpdateCheckOptions options = {});

    const QString& manifestUrl() const { return manifestUrl_; }
    const QString& currentVersion() const { return currentVersion_; }

    // Starts one check on the calling thread's event loop and returns at once. `done` runs exactly once,
    // later, on that thread, with the manifest's version text as received when it is newer than
    // currentVersion(). If `context` is given and destroyed first, the check is abandoned with its
    // connection and `done` never runs.
    void check(QObject* context, Callback done) const;

    static constexpr qsizetype kMaxManifestBytes = 16384;

private:
    QString manifestUrl_;
    QString currentVersion_;
    UpdateCheckOptions options_;
};

} // namespace notara
