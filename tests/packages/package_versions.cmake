# The version is written once, in project(): the Debian changelog's latest entry (its upstream
# version, before the Debian revision) and the RPM recipe (its Version, and the version of its
# changelog's latest entry) must say the same, else the packages would name another release
# than the programs and their manual pages.
# Usage: cmake -DVERSION=<project version> -DSOURCE_DIR=<source tree> -P package_versions.cmake
file(STRINGS ${SOURCE_DIR}/debian/changelog first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^console-programs \\(([0-9]+:)?([^ )]+)-[^- )]+\\) ")
    message(FATAL_ERROR "debian/changelog: no version with a Debian revision in: ${first_line}")
endif()
set(found "debian/changelog:${CMAKE_MATCH_2}")
file(STRINGS ${SOURCE_DIR}/packaging/console-programs.spec version_line REGEX "^Version:")
string(REGEX REPLACE "^Version:[ \t]*" "" spec_version "${version_line}")
list(APPEND found "the RPM recipe's Version:${spec_version}")
file(STRINGS ${SOURCE_DIR}/packaging/console-programs.spec entry REGEX "^\\* " LIMIT_COUNT 1)
string(REGEX REPLACE ".* - ([^ ]+)-[^- ]+$" "\\1" entry_version "${entry}")
list(APPEND found "the RPM recipe's %changelog:${entry_version}")
set(wrong "")
foreach(place_and_version IN LISTS found)
    string(REGEX MATCH "[^:]*$" version "${place_and_version}")
    if(NOT version STREQUAL VERSION)
        string(REGEX REPLACE ":[^:]*$" "" place "${place_and_version}")
        string(APPEND wrong " ${place} says ${version};")
    endif()
endforeach()
if(wrong)
    message(FATAL_ERROR "project() says ${VERSION}, but${wrong}")
endif()
message("the packages' versions are project()'s, ${VERSION}")
