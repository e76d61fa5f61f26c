# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, the posix
# thread model (std::thread and std::mutex need it). Programs are linked
# statically, the C and C++ runtimes and winpthreads included, so that an .exe
# runs with no DLL beside it; tests run under Wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MORVALEN_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MORVALEN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVALEN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MORVALEN_MINGW_TRIPLET}-windres)

# Libraries, headers and packages only from the target's root; programs that run
# during the build (gzip, groff, the host's own tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${MORVALEN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# ctest, gtest_discover_tests and try_run start the .exe files under Wine, in a
# prefix of the build tree's own, so nothing of the user's ~/.wine is touched.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
