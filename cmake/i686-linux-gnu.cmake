# 32-bit x86 Linux executables from Debian's cross compiler (g++-i686-linux-gnu): the x87 path
# under the i386 ABI, where a float is returned in an x87 register. The x86-64 kernel runs them
# with the i386 C and C++ libraries (libc6:i386, libstdc++6:i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_triple i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
