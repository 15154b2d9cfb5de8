# The programs as a script sees them, through pipes: their exact bytes, the end of input, a
# failing read or write, and a failing close.

if(GTest_FOUND)
    add_executable(pipe_tests ${CMAKE_CURRENT_LIST_DIR}/pipe_test.cpp)
    target_link_libraries(pipe_tests PRIVATE child)
    # The card's expected values are the ones this build was configured with.
    target_include_directories(pipe_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    add_dependencies(pipe_tests ${programs})
    gtest_discover_tests(pipe_tests TEST_LIST native_pipe_tests
                         EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pipes)

    # The system's text for an error, as a failed write's message on Windows quotes it.
    add_executable(system_text_tests ${CMAKE_CURRENT_LIST_DIR}/system_text_test.cpp)
    target_link_libraries(system_text_tests PRIVATE console GTest::gtest_main)
    target_compile_options(system_text_tests PRIVATE ${test_code_optimisation})
    gtest_discover_tests(system_text_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pipes)
endif()

# A write that fails only when standard output is closed (NFS, FUSE) is reported as a failed
# write: the closing made to fail by a preloaded library (not under the sanitizers).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SANITIZE)
    enable_language(C)
    add_library(close_failure MODULE ${CMAKE_CURRENT_LIST_DIR}/close_failure.c)
    # RTLD_NEXT
    target_compile_definitions(close_failure PRIVATE _GNU_SOURCE)
    foreach(program IN LISTS programs)
        get_target_property(input ${program} CONSOLE_EXAMPLE)
        add_test(NAME ${program}_reports_failed_close
                 COMMAND sh -c [[err=$(printf '%s\n' "$3" | LD_PRELOAD=$1 setsid -w "$2" 2>&1 >/dev/null)
                                 echo "status $?: $err"]]
                         sh $<TARGET_FILE:close_failure> $<TARGET_FILE:${program}> "${input}")
        set_tests_properties(${program}_reports_failed_close PROPERTIES PASS_REGULAR_EXPRESSION
                             "^status 1: ${program}: ${write_error}: Input/output error\n$")
    endforeach()
endif()

