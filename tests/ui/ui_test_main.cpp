#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

// The window tests run on the offscreen platform unless the environment names another, so
// that listing and running them needs no display.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char*> qt_args(argv, argv + argc);
    char platform_option[] = "-platform";
    char offscreen[] = "offscreen";
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        qt_args.push_back(platform_option);
        qt_args.push_back(offscreen);
    }
    int qt_argc = static_cast<int>(qt_args.size());
    QApplication application(qt_argc, qt_args.data());
    return RUN_ALL_TESTS();
}
