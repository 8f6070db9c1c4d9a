#include "platform/native_platform.h"
#include "platform/posix_launch.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // Qt takes the options that are its own out of the arguments here.
    QApplication application(argc, argv);
    arborin::PlatformLocations locations;
    try {
        // The menu's launcher names the data directory; started otherwise, the working
        // directory holds the data.
        locations = arborin::posix::launch_locations(
            std::vector<std::string>(argv + 1, argv + argc), std::getenv("HOME"));
    } catch (const std::exception& failure) {
        std::cerr << "arborin: " << failure.what() << '\n';
        QMessageBox::critical(nullptr, QStringLiteral("Error"),
                              QString::fromLocal8Bit(failure.what()));
        return 2;
    }
    const auto platform = arborin::make_platform(std::move(locations));
    arborin::ui::MainWindow window(*platform);
    window.show();
    return QApplication::exec();
}
