/*
 * Readies the heap before the QApplication and the NotaraApp are built, then returns the event
 * loop's exit code.
 */
#include "app/heap_reserve.h"
#include "storage/platform_files.h"
#include "ui/notara_app.h"
#include "ui/theme/appearance.h"

#include <QApplication>

int main(int argc, char** argv) {
    notara::platform::markProgramFolderInUse();
    notara::reserveHeapForLoading();
    QApplication application(argc, argv);
    notara::NotaraApp app(notara::Appearance::system());
    app.start();
    return QApplication::exec();
}
