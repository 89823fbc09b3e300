#pragma once

#include "ui/widgets/labelled_combo_box.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace notara {

// A labelled drop-down choice of a filter. The choices are asked for only when the menu opens, because
// collecting them means reading every note.
class FilterMenu : public LabelledComboBox {
    Q_OBJECT

public:
    explicit FilterMenu(QWidget* parent = nullptr);

    // The text shown for the "no filter" value.
    void setAllText(const QString& text);
    void setChoicesProvider(std::function<QStringList()> provider) { provider_ = std::move(provider); }
    // Shows `value` as the current choice, without announcing it.
    void setValue(const QString& value);
    QString value() const { return value_; }

    // How a value is shown: itself, or the "no filter" text for "__all__".
    QString displayText(const QString& value) const;

    void showPopup() override;

signals:
    // The user chose an entry.
    void chosen(const QString& value);

protected:
    QString shownText() const override { return displayText(value_); }

private:
    void fill(const QStringList& choices);

    QString allText_;
    QString value_;
    std::function<QStringList()> provider_;
};

} // namespace notara
