# What both Windows toolchain files here share: Debian's MinGW-w64 cross compilers for
# cross_triple, in their variant with POSIX threads, which std::thread needs, and the headers
# and libraries of that platform from /usr/<cross_triple>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${cross_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${cross_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The C++ runtime linked in, so that each .exe runs on its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
