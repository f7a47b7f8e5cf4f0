# Cross-compiles for 64-bit Windows with MinGW-w64. The posix thread model compilers are
# named outright: the win32 ones have no std::mutex, which the framework needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESSALINE_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSALINE_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSALINE_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSALINE_MINGW_HOST}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSALINE_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The framework's CMake package is Debian's (a host tool and module sources), so
# packages are looked up on the host too.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests and programs run under Wine when ctest runs them.
find_program(TESSALINE_WINE NAMES wine wine64)
if(TESSALINE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSALINE_WINE})
endif()
