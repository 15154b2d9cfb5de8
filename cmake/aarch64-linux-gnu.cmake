# 64-bit ARM Linux executables from Debian's cross compiler (g++-aarch64-linux-gnu). There
# long double is a 128-bit quad, not the 80-bit extended format.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_triple aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
