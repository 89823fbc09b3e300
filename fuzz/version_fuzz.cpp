// The version and manifest readers: a version that parses is written back to the same parts, no
// version is newer than itself, and a manifest only ever yields a version newer than the current.

#include "fuzz_support.h"
#include "updates/update_checker.h"
#include "updates/version.h"

#include <QByteArray>

using namespace notara;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf(data, size);
    const QString candidate = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (const auto parts = parseVersion(candidate)) {
        const QString plain = QStringLiteral("%1.%2.%3").arg((*parts)[0]).arg((*parts)[1]).arg((*parts)[2]);
        FUZZ_CHECK(parseVersion(plain) == parts);
        FUZZ_CHECK(!isNewerVersion(candidate, candidate));
        FUZZ_CHECK(!isNewerVersion(plain, candidate));
    }
    const QByteArray body(text.data(), qsizetype(text.size()));
    if (const auto newer = versionFromManifest(body, appVersion())) {
        FUZZ_CHECK(isNewerVersion(*newer, appVersion()));
    }
    return 0;
}
