# Cross-build for 64-bit Windows with Debian's MinGW-w64 (posix threads: JUCE's headers need
# std::mutex). Libraries that Debian has no MinGW package of are built by
# scripts/setup-windows.sh into third_party/mingw.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZARVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARVO_MINGW_TRIPLE}-windres)

get_filename_component(ZARVO_MINGW_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../../third_party/mingw ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${ZARVO_MINGW_TRIPLE} ${ZARVO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees only the libraries built for MinGW, never the build machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${ZARVO_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Debian's JUCE package is architecture-independent source; the find-root rules would hide it.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE package folder")

# Tests run the Windows programs under Wine.
find_program(ZARVO_WINE64 NAMES wine64 PATHS /usr/lib/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVO_WINE64})

# Programs and plug-ins carry the compiler's run-time libraries, so they need only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
