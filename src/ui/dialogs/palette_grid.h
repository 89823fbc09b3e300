#pragma once

#include "ui/widgets/swatch_grid.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

namespace notara {

// The offered colours of one palette, in their fixed order. A colour in the palette wears a thick
// ring in the accent colour and a check mark; the others a thin white ring. A click asks for the
// colour to be toggled; the owner decides and shows the new palette.
class PaletteGrid : public SwatchGrid {
    Q_OBJECT

public:
    PaletteGrid(std::vector<std::int64_t> offered, QString inUseText, QString addText,
                QWidget* parent = nullptr);

    void setPalette(const std::vector<std::int64_t>& palette);
    void setRingColor(const QColor& color);

    bool isInPalette(int index) const;
    bool isSwatchChecked(int index) const override { return isInPalette(index); }
    QAccessible::Role swatchRole() const override { return QAccessible::CheckBox; }
    QString toolTipAt(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(qint64 color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::int64_t> palette_;
    QString inUseText_;
    QString addText_;
    QColor ring_;
};

} // namespace notara
