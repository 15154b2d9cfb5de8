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
# CMake's checks compile only, into static libraries: a linked check program would make Zig
# build a C library, a C++ library and a sanitizer runtime in the checks' unoptimised mode,
# which the build itself never links, taking minutes in an empty Zig cache. The link is proved
# by the build's own programs. What the link check of position-independent executables would
# find is set here: Zig links them with -pie for Linux (static PIE on musl) and FreeBSD; its
# Mach-O linker takes no -pie, and every macOS executable is position-independent as it is.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(zig_links_pie TRUE)
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
    set(zig_links_pie FALSE)
endif()
foreach(language C CXX)
    set(CMAKE_${language}_LINK_PIE_SUPPORTED ${zig_links_pie})
    set(CMAKE_${language}_LINK_NO_PIE_SUPPORTED ${zig_links_pie})
endforeach()
set(CMAKE_C_COMPILER ${ZIG} cc)
set(CMAKE_CXX_COMPILER ${ZIG} c++)
# Static libraries by Zig's own archiver, whose symbol table Zig's linkers read for every
# target: the ar and ranlib CMake would pick from this machine may not write one that the
# Mach-O linker can read (GNU ar with llvm-ranlib, as CMake 3.31 picks them, does not).
foreach(language C CXX)
    set(CMAKE_${language}_ARCHIVE_CREATE "${ZIG} ar qc <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_APPEND "${ZIG} ar q <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_FINISH "${ZIG} ranlib <TARGET>")
endforeach()
set(CMAKE_C_COMPILER_TARGET ${zig_target})
set(CMAKE_CXX_COMPILER_TARGET ${zig_target})
# Nothing of this machine's is searched for: the target's headers and libraries are Zig's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
