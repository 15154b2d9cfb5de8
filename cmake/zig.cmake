# What every toolchain file through Zig shares: `zig cc` and `zig c++` for zig_target, with
# the C library of that platform that Zig carries (musl, linked statically; the link stubs of
# macOS and FreeBSD).
include(${CMAKE_CURRENT_LIST_DIR}/find_zig.cmake)
if(zig_problem)
    message(FATAL_ERROR "${zig_problem}")
endif()
# CMake's checks of the compiler read this file again in a project of their own: the Zig found
# here is handed to them, whatever HOME and PATH they see.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG)
set(BUILT_BY_ZIG ON)
set(CMAKE_C_COMPILER ${ZIG} cc)
set(CMAKE_CXX_COMPILER ${ZIG} c++)
set(CMAKE_C_COMPILER_TARGET ${zig_target})
set(CMAKE_CXX_COMPILER_TARGET ${zig_target})
# Nothing of this machine's is searched for: the target's headers and libraries are Zig's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
