# The pause as a person at a terminal meets it: the programs on a pseudo-terminal under the
# ways shells and launchers start them, the moments of the pause that only a preloaded library
# can make happen (in preload/), and the decoding of a key press's bytes.

if(GTest_FOUND)
    set(here ${CMAKE_CURRENT_LIST_DIR})
    add_executable(pause_probe ${here}/pause_probe.cpp)
    target_link_libraries(pause_probe PRIVATE console)
    add_executable(terminal_tests ${here}/terminal_test.cpp ${here}/terminal.cpp)
    target_link_libraries(terminal_tests PRIVATE child util)
    target_include_directories(terminal_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    # The same with the pause's wait on pselect, as macOS has it, run here.
    add_executable(pause_probe_pselect ${here}/pause_probe.cpp ${PROJECT_SOURCE_DIR}/console/keystroke_posix.cpp)
    target_compile_definitions(pause_probe_pselect PRIVATE PAUSE_WITH_PSELECT)
    target_link_libraries(pause_probe_pselect PRIVATE console)
    target_compile_definitions(terminal_tests PRIVATE PAUSE_PROBE="$<TARGET_FILE:pause_probe>"
                                                      PAUSE_PROBE_PSELECT="$<TARGET_FILE:pause_probe_pselect>")
    add_dependencies(terminal_tests ${programs} pause_probe pause_probe_pselect)
    # Preloaded where the sanitizers' runtime need not come first.
    if(NOT SANITIZE)
        enable_language(C)
        add_library(terminal_taken_at_first_change MODULE ${here}/preload/terminal_taken_at_first_change.c)
        # Each makes a moment of the pause happen, at the one instant where it shows.
        foreach(preloaded key_taken_by_another_reader stopped_before_the_key_is_read
                          signalled_before_a_sleep signalled_at_the_close
                          parent_gone_before_the_notice slow_after_a_signal)
            add_library(${preloaded} MODULE ${here}/preload/${preloaded}.c)
            # RTLD_NEXT
            target_compile_definitions(${preloaded} PRIVATE _GNU_SOURCE)
            string(TOUPPER ${preloaded} name)
            target_compile_definitions(terminal_tests PRIVATE ${name}="$<TARGET_FILE:${preloaded}>")
            add_dependencies(terminal_tests ${preloaded})
        endforeach()
        target_compile_definitions(terminal_tests PRIVATE
            TERMINAL_TAKEN_AT_FIRST_CHANGE="$<TARGET_FILE:terminal_taken_at_first_change>")
        add_dependencies(terminal_tests terminal_taken_at_first_change)
    endif()
    # Starts a program under a real bash and ends while it waits.
    enable_language(C)
    add_executable(leaving_launcher ${here}/leaving_launcher.c)
    target_compile_definitions(terminal_tests PRIVATE LEAVING_LAUNCHER="$<TARGET_FILE:leaving_launcher>")
    add_dependencies(terminal_tests leaving_launcher)
    gtest_discover_tests(terminal_tests EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pause)

    # The programs under the launchers people use; what ends around a program while it waits
    # (a thread, a child), and a signal at its change of the mode.
    add_executable(launcher_tests ${here}/launcher_test.cpp ${here}/terminal.cpp)
    target_link_libraries(launcher_tests PRIVATE child util)
    target_include_directories(launcher_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    add_executable(ends_at_the_pause ${here}/ends_at_the_pause.c)
    find_package(Threads REQUIRED)
    target_link_libraries(ends_at_the_pause PRIVATE Threads::Threads)
    target_compile_definitions(launcher_tests PRIVATE ENDS_AT_THE_PAUSE="$<TARGET_FILE:ends_at_the_pause>")
    target_compile_definitions(launcher_tests PRIVATE
        HIGHER_NUMBERED_SUBREAPER="${here}/higher_numbered_subreaper.py")
    add_dependencies(launcher_tests ${programs} ends_at_the_pause)
    if(SANITIZE)
        target_compile_definitions(launcher_tests PRIVATE SANITIZED_PROGRAMS)
    else()
        foreach(preloaded signalled_during_the_change mode_change_always_refused key_never_read)
            add_library(${preloaded} MODULE ${here}/preload/${preloaded}.c)
            # RTLD_NEXT
            target_compile_definitions(${preloaded} PRIVATE _GNU_SOURCE)
            string(TOUPPER ${preloaded} name)
            target_compile_definitions(launcher_tests PRIVATE ${name}="$<TARGET_FILE:${preloaded}>")
            add_dependencies(launcher_tests ${preloaded})
        endforeach()
        target_compile_definitions(launcher_tests PRIVATE
            SLOW_AFTER_A_SIGNAL="$<TARGET_FILE:slow_after_a_signal>")
        add_dependencies(launcher_tests slow_after_a_signal)
    endif()
    # stdbuf preloads a library into the program, which the sanitizers' runtime refuses: those
    # rows are not made in the sanitized build.
    set(launcher_filter *)
    if(SANITIZE)
        set(launcher_filter -*stdbuf*)
    endif()
    gtest_discover_tests(launcher_tests EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST
                         NO_PRETTY_VALUES TEST_FILTER ${launcher_filter}
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pause)

    # The decoding of a key press's bytes, on its own.
    add_executable(key_bytes_tests ${here}/key_bytes_test.cpp)
    target_link_libraries(key_bytes_tests PRIVATE console GTest::gtest_main)
    target_compile_options(key_bytes_tests PRIVATE ${test_code_optimisation})
    gtest_discover_tests(key_bytes_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pause)

    # The comparison of two terminal modes, over each platform's layout of them.
    add_executable(same_mode_tests ${here}/same_mode_test.cpp)
    target_link_libraries(same_mode_tests PRIVATE console GTest::gtest_main)
    gtest_discover_tests(same_mode_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS pause)
endif()
