# Every release file the pages name carries this release's version and architecture: the
# project's version (project(), which the packages' versions are checked against), the Debian
# revision of debian/changelog's latest entry, and the one architecture the commands are
# written for, that of the static build's toolchain file (Debian's name for it in a .deb). And
# every version of a pinned tool they name is the one it is pinned to.
# Usage: cmake -DVERSION=<project version> -DSOURCE_DIR=<source tree> -P documented_versions.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${SOURCE_DIR}/debian/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^console-programs \\(([0-9]+:)?[^ )]+-([^- )]+)\\) ")
    message(FATAL_ERROR "debian/changelog: no version with a Debian revision in: ${first_line}")
endif()
set(revision ${CMAKE_MATCH_2})
file(STRINGS ${SOURCE_DIR}/cmake/x86_64-linux-musl.cmake processor_line
     REGEX "^set\\(CMAKE_SYSTEM_PROCESSOR ")
string(REGEX REPLACE "^set\\(CMAKE_SYSTEM_PROCESSOR ([^ )]+)\\)$" "\\1" processor "${processor_line}")
set(debian_architectures x86_64 amd64 aarch64 arm64 i686 i386)
list(FIND debian_architectures ${processor} at)
math(EXPR at "${at} + 1")
list(GET debian_architectures ${at} debian_architecture)

# The pages three folders deep at most, build folders aside.
# The tools pinned to one version: Zig (cmake/find_zig.cmake), clang-format and clang-tidy
# (tests/sources/lint.sh).
file(STRINGS ${SOURCE_DIR}/cmake/find_zig.cmake zig_line REGEX "^set\\(zig_version ")
string(REGEX REPLACE "^set\\(zig_version ([^ )]+)\\)$" "\\1" zig_version "${zig_line}")
file(STRINGS ${SOURCE_DIR}/tests/sources/lint.sh pinned_line REGEX "pinned=\\(")
string(REGEX REPLACE ".*\\[clang-format\\]=([^ )]+).*" "\\1" clang_format_version "${pinned_line}")
string(REGEX REPLACE ".*\\[clang-tidy\\]=([^ )]+).*" "\\1" clang_tidy_version "${pinned_line}")
set(pinned "ziglang==${zig_version}" "Zig ${zig_version}" "clang-format==${clang_format_version}"
           "clang-tidy==${clang_tidy_version}"
           "pinned (${clang_format_version} and ${clang_tidy_version})")
string(JOIN ", " pinned_list ${pinned})

file(GLOB pages RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.md ${SOURCE_DIR}/*/*.md ${SOURCE_DIR}/*/*/*.md)
list(FILTER pages EXCLUDE REGEX "^(build|obj-)")
list(APPEND pages packaging/README-linux.txt packaging/README-windows.txt)
set(wrong "")
set(mentions 0)
foreach(page IN LISTS pages)
    file(STRINGS ${SOURCE_DIR}/${page} lines)
    foreach(line IN LISTS lines)
        # console-programs-1.0.0.tar.gz, console-programs_1.0.0.orig.tar.gz, Console programs 1.0.0
        string(REGEX MATCHALL "[Cc]onsole[- ]programs(-dbgsym)?[-_ ][0-9]+(\\.[0-9]+)+" named "${line}")
        foreach(name IN LISTS named)
            math(EXPR mentions "${mentions} + 1")
            string(REGEX REPLACE ".*[-_ ]" "" version "${name}")
            if(NOT version STREQUAL VERSION)
                string(APPEND wrong "\n${page}: ${name} (the version is ${VERSION})")
            endif()
        endforeach()
        # ziglang==0.15.2, Zig 0.15.2, clang-format==14.0.6, pinned (14.0.6 and 19.1.0)
        string(REGEX MATCHALL "(ziglang==|Zig |clang-format==|clang-tidy==)[0-9][0-9.]*[0-9]|pinned \\([0-9][0-9.]* and [0-9][0-9.]*[0-9]\\)"
               tools "${line}")
        foreach(tool IN LISTS tools)
            math(EXPR mentions "${mentions} + 1")
            if(NOT tool IN_LIST pinned)
                string(APPEND wrong "\n${page}: ${tool} (the pinned ones: ${pinned_list})")
            endif()
        endforeach()
        # ..._1.0.0-1_amd64.deb
        string(REGEX MATCHALL "_[0-9][^_ ]*-[^_ ]+_[a-z0-9]+\\.deb" debs "${line}")
        foreach(deb IN LISTS debs)
            math(EXPR mentions "${mentions} + 1")
            if(NOT deb STREQUAL "_${VERSION}-${revision}_${debian_architecture}.deb")
                string(APPEND wrong "\n${page}: ${deb} (the package is "
                                    "_${VERSION}-${revision}_${debian_architecture}.deb)")
            endif()
        endforeach()
        # console-programs-1.0.0-linux-x86_64.tar.gz
        string(REGEX MATCHALL "-linux-[a-z0-9_]+\\.tar" tarballs "${line}")
        foreach(tarball IN LISTS tarballs)
            math(EXPR mentions "${mentions} + 1")
            if(NOT tarball STREQUAL "-linux-${processor}.tar")
                string(APPEND wrong "\n${page}: ${tarball} (the static build is for ${processor})")
            endif()
        endforeach()
    endforeach()
endforeach()
if(wrong)
    message("${wrong}")
    message(FATAL_ERROR "a page names another release, or another version of a pinned tool")
endif()
message("every release file the pages name is ${VERSION}'s, every pinned tool as pinned "
        "(${mentions} mentions)")
