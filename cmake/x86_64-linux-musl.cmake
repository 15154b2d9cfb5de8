# Static x86-64 Linux executables that run on any Linux: Zig's compiler with the musl C library
# it carries, linked in. No program interpreter, no shared library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zig_target x86_64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
# Zig builds musl and its compiler_rt into its cache for the first link that needs them, and
# their debug information names the folder of that link: the build keeps a Zig cache of its
# own, in its build folder, so that the programs name no other build's folder, whatever Zig
# built before.
foreach(language C CXX)
    foreach(step COMPILER LINKER)
        set(CMAKE_${language}_${step}_LAUNCHER ${CMAKE_COMMAND} -E env ZIG_GLOBAL_CACHE_DIR=${CMAKE_BINARY_DIR}/zig-cache
                                               ZIG_LOCAL_CACHE_DIR=${CMAKE_BINARY_DIR}/zig-cache)
    endforeach()
endforeach()
