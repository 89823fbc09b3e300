/*
 * Keeps the chosen filter value apart from the combo box's entries, which are only a temporary
 * picture of it. Until the menu opens the box holds just the current value; showPopup() then
 * refills it from the provider.
 */
#include "ui/sidebar/filter_menu.h"

#include "workspace/notes_home_page_state.h"

namespace notara {

FilterMenu::FilterMenu(QWidget* parent) : LabelledComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        if (!data.isValid()) {
            return;
        }
        value_ = data.toString();
        emit chosen(value_);
    });
}

void FilterMenu::setAllText(const QString& text) {
    allText_ = text;
    fill({value_});
}

QString FilterMenu::displayText(const QString& value) const {
    return value == kAllFilter ? allText_ : value;
}

void FilterMenu::setValue(const QString& value) {
    // The count check lets the first call fill an empty box even when the value is unchanged.
    if (value == value_ && count() > 0) {
        return;
    }
    value_ = value;
    fill({value_});
}

void FilterMenu::fill(const QStringList& choices) {
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& choice : choices) {
        addItem(displayText(choice), choice);
    }
    // A value missing from the choices selects the first entry, yet value_ keeps it and
    // shownText() still shows it.
    setCurrentIndex(std::max(0, findData(value_)));
    update();
}

void FilterMenu::showPopup() {
    if (provider_) {
        fill(provider_());
    }
    QComboBox::showPopup();
}

} // namespace notara
