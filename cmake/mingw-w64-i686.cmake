# 32-bit Windows (x86) executables from Debian's MinGW-w64 cross compiler (g++-mingw-w64-i686).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(cross_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-cross.cmake)
