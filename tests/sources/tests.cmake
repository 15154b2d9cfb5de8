# The sources themselves: a change to a file the configure reads remakes what comes from it,
# and, in the full tests, the project's habits.

# It configures a copy of the project anew, the same in every build: tests/check runs it in its
# first build only.
add_test(NAME rebuilds_what_changed
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DBUILD=${CMAKE_CURRENT_BINARY_DIR}/rebuilds_what_changed
                 -P ${CMAKE_CURRENT_LIST_DIR}/rebuilds_what_changed.cmake)
set_tests_properties(rebuilds_what_changed PROPERTIES LABELS configure)

# Every copy of what the programs print, on the pages, against what they print: the README's
# sessions and quoted prompts, each manual page's examples and quoted texts as groff renders
# the page (groff-base), the Windows README.txt's quoted texts.
if(GTest_FOUND)
    find_program(GROFF groff)
    if(NOT GROFF)
        set(GROFF "")
    endif()
    add_executable(documented_texts_tests ${CMAKE_CURRENT_LIST_DIR}/documented_texts_test.cpp)
    target_link_libraries(documented_texts_tests PRIVATE child)
    target_include_directories(documented_texts_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    target_compile_definitions(documented_texts_tests PRIVATE SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                               BUILD_DIR="${PROJECT_BINARY_DIR}" GROFF="${GROFF}")
    add_dependencies(documented_texts_tests ${programs})
    gtest_discover_tests(documented_texts_tests EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin
                         DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pages)
endif()
if(NOT FULL_TESTS)
    return()
endif()

# The project's habits: its style, clang-tidy's checks, and the shell scripts.
foreach(tool clang-format clang-tidy shellcheck)
    add_test(NAME ${tool} COMMAND ${CMAKE_CURRENT_LIST_DIR}/lint.sh ${tool} ${PROJECT_SOURCE_DIR}
                                  ${PROJECT_BINARY_DIR})
    set_tests_properties(${tool} PROPERTIES LABELS lint SKIP_REGULAR_EXPRESSION "skipped:")
endforeach()
# The longest of them, started first with the package tests (packages/tests.cmake).
set_tests_properties(clang-tidy PROPERTIES COST 1000 RESOURCE_GROUPS processors:1)
# Another clang-format than the pinned one skips the style check, with its reason and the
# command that installs the pinned one: here one that says it is version 99, on PATH, in a home
# without the set-up's.
add_test(NAME clang-format_of_another_version
         COMMAND sh -c [[bin=$1 && shift && mkdir -p "$bin" &&
                         printf '#!/bin/sh\necho "clang-format version 99.0.1"\n' >"$bin/clang-format" &&
                         chmod +x "$bin/clang-format" && HOME=$bin PATH="$bin:$PATH" "$@" | sed 's/^skipped: /would skip: /']]
                 sh ${CMAKE_CURRENT_BINARY_DIR}/clang-format-99 ${CMAKE_CURRENT_LIST_DIR}/lint.sh
                 clang-format ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set_tests_properties(clang-format_of_another_version PROPERTIES LABELS lint PASS_REGULAR_EXPRESSION
    "^would skip: clang-format 99.0.1 is here, and the checks are written for clang-format 14.0.6 \\(python3 -m venv [^\n]* clang-format==14.0.6 clang-tidy==19.1.0\\)\n$")
