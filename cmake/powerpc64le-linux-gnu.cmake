# 64-bit little-endian POWER Linux executables from Debian's cross compiler
# (g++-powerpc64le-linux-gnu): long double is IBM's double-double there, neither the 80-bit
# format nor a quad.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(cross_triple powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
