# Static x86-64 Linux executables that run on any Linux: Zig's compiler with the musl C library
# it carries, linked in. No program interpreter, no shared library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zig_target x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
