#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace notara {

// One font the user can choose in the settings.
struct AppFontOption {
    QString family; // the name handed to the toolkit and stored in AppSettings::fontFamily
    QString koreanLabel;
    QString englishLabel;
    QStringList languageCodes; // the interface languages the font is offered for

    QString labelFor(const QString& languageCode) const {
        return languageCode == u"ko" ? koreanLabel : englishLabel;
    }
};

// The selectable fonts, in the order they are offered.
const std::vector<AppFontOption>& appFontOptions();

// Whether `family` is the family of one of the selectable fonts (exact comparison).
bool isSelectableFontFamily(const QString& family);

} // namespace notara
