#include "updates/version.h"

#include <QRegularExpression>

namespace notara {

namespace {

constexpr qsizetype kMaxVersionLength = 48;

} // namespace

std::optional<VersionParts> parseVersion(const QString& text) {
    if (text.size() > kMaxVersionLength) {
        return std::nullopt;
    }
    // [0-9] rather than \d, which would also take Arabic-Indic or full-width digits; \A and \z rather
    // than ^ and $, since $ also matches before a final line break.
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A([0-9]{1,9})\.([0-9]{1,9})\.([0-9]{1,9})(?:\+[0-9]+)?\z)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    VersionParts parts{};
    for (int i = 0; i < 3; ++i) {
        parts[std::size_t(i)] = match.capturedView(i + 1).toLongLong();
    }
    return parts;
}

bool isNewerVersion(const QString& candidate, const QString& current) {
    const std::optional<VersionParts> a = parseVersion(candidate);
    const std::optional<VersionParts> b = parseVersion(current);
    return a && b && *a > *b;
}

} // namespace notara
