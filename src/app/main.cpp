#include "ui/notara_app.h"
#include "ui/theme/appearance.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    notara::NotaraApp app(notara::Appearance::system());
    app.start();
    return QApplication::exec();
}
