#include "platform/posix_platform.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const arborin::PosixPlatform platform;
    arborin::ui::MainWindow window(platform);
    window.show();
    return QApplication::exec();
}
