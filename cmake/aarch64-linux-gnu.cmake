# Cross build for ARM64 with Debian's cross compiler (crossbuild-essential-arm64); the tests run
# under qemu-user (statically linked), which ctest and the test discovery start through CMAKE_CROSSCOMPILING_EMULATOR.
# Only the pure tier is built this way (configure with Qt 6 and SDL2 disabled): GoogleTest is built
# from the sources in /usr/src/googletest with the cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests are linked statically, so qemu needs no -L prefix: with one, qemu looks up every absolute
# path inside the prefix first, and a folder opened as "/" would be the prefix's, not the machine's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(TESSIK_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources, built with the cross compiler")
