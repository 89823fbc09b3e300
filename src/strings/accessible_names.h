#pragma once

#include <QString>

namespace notara {

// Names that only a screen reader says, for controls whose visible text is a picture (swatches, the
// marks on a note's tile) or that show no label of their own. Everything a screen reader can take from
// a visible text comes from AppStrings instead, so both say the same.
class AccessibleNames {
public:
    explicit AccessibleNames(QString languageCode) : korean_(languageCode == u"ko") {}

    // One swatch of a strip of `count`: "Color 3 of 8".
    QString swatch(int number, int count) const;
    // The editor's strip of note colours.
    QString noteColor() const;
    // The note's text field, whose only visible text is its placeholder.
    QString noteBody() const;
    // The sidebar's list of notes.
    QString noteList() const;
    // The marks a tile shows as icons.
    QString pinnedMark() const;
    QString favoriteMark() const;

private:
    bool korean_;
};

} // namespace notara
