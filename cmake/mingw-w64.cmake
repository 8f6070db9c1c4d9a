# Cross-builds Arborin for 64-bit Windows with Debian's mingw-w64 GCC, and runs what it builds
# (tests, generators) under Wine.
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# ARBORIN_WINDOWS_SYSROOT names an extra prefix searched for libraries and packages (the
# GoogleTest that scripts/test-windows cross-builds).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARBORIN_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix variant: the default win32 variant has no std::thread, std::mutex or condition
# variables.
set(CMAKE_C_COMPILER ${ARBORIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ARBORIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ARBORIN_MINGW_TRIPLET}-windres)

set(ARBORIN_WINDOWS_SYSROOT "" CACHE PATH "Extra prefix with libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${ARBORIN_MINGW_TRIPLET} ${ARBORIN_WINDOWS_SYSROOT})
# Programs run here, so they come from this system; what is linked comes from the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wide (UTF-16) forms of the Windows API, as -municode chooses them when compiling. The
# flag itself goes on the link of each program that starts at wmain or wWinMain, as Arborin's
# do (target_link_options): CMake passes compile flags to every link, and its own compiler
# checks and GoogleTest start at main.
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE")
# Static: the programs need no DLL of the compiler's (without it a missing
# libwinpthread-1.dll ends a program before main, with no message).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(ARBORIN_WINE wine)
if(ARBORIN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ARBORIN_WINE})
endif()
