#pragma once

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace notara {

// The network half of the update check lives in a library of its own (notara_update_fetch), which
// the program opens only when a check starts: the network and TLS libraries it pulls in would
// otherwise be loaded and linked before the window could open. Both sides are built together from
// this header.

struct ManifestFetchRequest {
    QUrl url;
    // Until the TLS session is established.
    std::chrono::milliseconds connectTimeout{};
    // From the start of the fetch to the end of the body.
    std::chrono::milliseconds overallTimeout{};
    // PEM certificates that replace the system's trusted authorities; none: the system's own.
    std::optional<QByteArray> trustedCertificates;
    // A longer body is refused.
    qsizetype maxBytes = 0;
};

// The body of a 200 response that arrived whole and within the limits; nothing for any failure
// (network, TLS, time limits, another status, a redirect, an oversized body).
using ManifestFetchDone = std::function<void(std::optional<QByteArray> body)>;

// Starts one fetch on the calling thread's event loop and returns at once. `done` runs exactly once,
// later, from a fresh event on that thread. If `context` is given and destroyed first, the fetch is
// abandoned with its connection and `done` never runs.
using StartManifestFetch = void (*)(const ManifestFetchRequest& request, QObject* context,
                                    ManifestFetchDone done);

// The name under which the library exports its StartManifestFetch.
inline constexpr char kStartManifestFetchSymbol[] = "notaraStartManifestFetch";

// The library's file name without the platform's suffix (.dll, .so).
inline constexpr char kManifestFetchLibraryName[] = "notara_update_fetch";

} // namespace notara
