#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace notara {

// The running version, compared with the update manifest and shown in the help dialog.
inline constexpr char kAppVersion[] = "1.2.1";

inline QString appVersion() {
    return QString::fromLatin1(kAppVersion);
}

// Major, minor and patch.
using VersionParts = std::array<qint64, 3>;

// Accepts exactly three dot-separated runs of one to nine ASCII digits, optionally followed by "+" and
// a build number that is ignored. Anything else, a "v" prefix, "-beta" or a trailing line break
// included, is not a version.
std::optional<VersionParts> parseVersion(const QString& text);

// True only when both texts are versions and the candidate is strictly greater; a differing build
// number alone never makes a version newer.
bool isNewerVersion(const QString& candidate, const QString& current = appVersion());

} // namespace notara
