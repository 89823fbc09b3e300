#pragma once
#include <QWidget>
namespace notara {
class NotesHomePageState;
class ThemeController;
class EditorPane : public QWidget {
    Q_OBJECT
public:
    EditorPane(NotesHomePageState&, ThemeController&, QWidget* parent = nullptr) : QWidget(parent) {}
};
} // namespace notara
