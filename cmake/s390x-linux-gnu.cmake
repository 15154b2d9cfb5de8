# IBM Z (s390x) Linux executables from Debian's cross compiler (g++-s390x-linux-gnu): big-endian,
# and long double a 128-bit quad.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_triple s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
