# FreeBSD 14 executables for x86-64, linked here by Zig against the FreeBSD C library's link
# stubs that it carries.
set(CMAKE_SYSTEM_NAME FreeBSD)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zig_target x86_64-freebsd)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
