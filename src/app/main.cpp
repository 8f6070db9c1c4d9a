#include "platform/native_platform.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const auto platform = arborin::make_platform();
    arborin::ui::MainWindow window(*platform);
    window.show();
    return QApplication::exec();
}
