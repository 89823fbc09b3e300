#pragma once

#include <QComboBox>
#include <QString>

namespace notara {

// A drop-down field whose label sits small above the current value inside one filled, rounded field.
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The value drawn under the label.
    virtual QString shownText() const { return currentText(); }

private:
    QString label_;
};

} // namespace notara
