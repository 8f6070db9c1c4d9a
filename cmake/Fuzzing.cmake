# The fuzz targets' build: libFuzzer drives them, so the compiler must be Clang, and every
# part of the engine is built with coverage for the fuzzer and with the address and
# undefined-behaviour sanitizers, which turn a silent fault into a crash the fuzzer reports.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR
        "ARBORIN_BUILD_FUZZ needs Clang, whose libFuzzer drives the fuzz targets, but the C++ "
        "compiler is ${CMAKE_CXX_COMPILER_ID} (${CMAKE_CXX_COMPILER}). Configure a fresh build "
        "directory with -DCMAKE_CXX_COMPILER=clang++.")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer,address,undefined)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer,address,undefined)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] ARBORIN_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT ARBORIN_HAVE_LIBFUZZER)
    message(FATAL_ERROR
        "ARBORIN_BUILD_FUZZ: ${CMAKE_CXX_COMPILER} cannot link a libFuzzer target with the "
        "sanitizers. On Debian 12 the runtime is in the package libclang-rt-14-dev "
        "(scripts/ensure-packages installs it).")
endif()

add_compile_options(-fsanitize=address,undefined -fsanitize=fuzzer-no-link
                    -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
