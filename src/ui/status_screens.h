#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace notara {

class NotesHomePageState;

// A spinning progress arc: all the window shows while the notes load.
class LoadingScreen : public QWidget {
    Q_OBJECT

public:
    explicit LoadingScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* spin_ = nullptr;
};

// Shown instead of the workspace when the storage cannot be opened: the message, a retry and the
// way to another storage folder. Nothing else of the workspace is reachable from here.
class StorageErrorScreen : public QWidget {
    Q_OBJECT

public:
    explicit StorageErrorScreen(NotesHomePageState& state, QWidget* parent = nullptr);
    void refresh();

private:
    NotesHomePageState& state_;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* storage_ = nullptr;
};

} // namespace notara
