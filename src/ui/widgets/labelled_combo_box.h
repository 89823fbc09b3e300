#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>

class QLabel;

namespace notara {

// A drop-down field whose label sits small above the current value inside one filled, rounded field.
//
// The label is drawn, so screen readers learn it another way: as the accessible name (what Windows
// announces) and through a hidden label beside the field that names it as its buddy, the "labelled
// by" relation that AT-SPI on Linux reads, where a drop-down's name is its current value.
class LabelledComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledComboBox(QWidget* parent = nullptr);
    ~LabelledComboBox() override;

    void setLabel(const QString& label);
    QString label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The value drawn under the label.
    virtual QString shownText() const { return currentText(); }

private:
    void placeBuddyLabel();

    QString label_;
    QPointer<QLabel> buddyLabel_;
};

} // namespace notara
