// The tests' entry point on Windows: the command line arrives as UTF-16, and the output stays
// byte for byte (in text mode the C library would turn every LF into CR LF).
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
