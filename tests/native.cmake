# The programs on this machine: through pipes, on a pseudo-terminal, with a failing close or
# an x87 unit set otherwise at entry, and the units of the console library and the arithmetic.

# The programs' arithmetic whatever the x87 control word at entry: a unit test, and whole
# programs with the word set to 53-bit or 24-bit precision before main by a preloaded library
# (not under the sanitizers, whose runtime must be loaded first).
set(x87 OFF)
if(LONG_DOUBLE_IS_EXTENDED AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i[3-6]86")
    set(x87 ON)
endif()
set(host_arithmetic software)
if(x87)
    set(host_arithmetic x87)
endif()
if(x87 AND NOT SANITIZE)
    enable_language(C)
    set(celsius "${celsius_prompt}${celsius_result}576461370778714112.000000")
    set(metres "${metres_prompt}${metres_result}7045464349")
    set(x87_cases
        53 celsius_to_fahrenheit 3.20256298e17 "${celsius}"
        24 celsius_to_fahrenheit 3.20256298e17 "${celsius}"
        53 metres_to_feet 2147483647 "${metres}"
        24 metres_to_feet 2147483647 "${metres}")
    foreach(bits 53 24)
        add_library(x87_precision_${bits} MODULE x87_precision.c)
        target_compile_definitions(x87_precision_${bits} PRIVATE
                                   PRECISION_CONTROL=$<IF:$<EQUAL:${bits},53>,2,0>)
    endforeach()
    while(x87_cases)
        list(POP_FRONT x87_cases bits program input expected)
        add_test(NAME ${program}_with_${bits}_bit_x87_precision
                 COMMAND sh -c [[out=$(printf '%s\n' "$3" | LD_PRELOAD=$1 setsid -w "$2"; echo " status $?")
                                 if [ "$out" = "$4 status 0" ]; then echo as expected; else echo "$out"; fi]]
                         sh $<TARGET_FILE:x87_precision_${bits}> $<TARGET_FILE:${program}> ${input}
                         "${expected}")
        set_tests_properties(${program}_with_${bits}_bit_x87_precision PROPERTIES
                             PASS_REGULAR_EXPRESSION "^as expected\n$")
    endwhile()
endif()

# A write that fails only when standard output is closed (NFS, FUSE) is reported as a failed
# write: the closing made to fail by a preloaded library (not under the sanitizers).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT SANITIZE)
    enable_language(C)
    add_library(close_failure MODULE close_failure.c)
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

if(GTest_FOUND)
    # The tests written with GoogleTest wait on the programs far more than they compute, and
    # what they compute with (the console library, the arithmetic) is built as for the programs: their own
    # code is built at -O1 in the optimised builds, where -O3 took terminal_test.cpp alone 15 s.
    set(test_code_optimisation $<$<NOT:$<CONFIG:Debug>>:-O1>)
    # Runs the programs under test as separate processes, through pipes or a pseudo-terminal.
    add_library(child STATIC child.cpp failing_input.cpp test_main.cpp)
    target_link_libraries(child PUBLIC GTest::gtest)
    target_compile_options(child PUBLIC ${test_code_optimisation})

    add_executable(pipe_tests pipe_test.cpp)
    target_link_libraries(pipe_tests PRIVATE child)
    # The card's expected values are the ones this build was configured with.
    target_include_directories(pipe_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    add_dependencies(pipe_tests ${programs})
    gtest_discover_tests(pipe_tests TEST_LIST native_pipe_tests
                         EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

    add_executable(pause_probe pause_probe.cpp)
    target_link_libraries(pause_probe PRIVATE console)
    add_executable(terminal_tests terminal_test.cpp terminal.cpp)
    target_link_libraries(terminal_tests PRIVATE child util)
    target_include_directories(terminal_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    target_compile_definitions(terminal_tests PRIVATE PAUSE_PROBE="$<TARGET_FILE:pause_probe>")
    add_dependencies(terminal_tests ${programs} pause_probe)
    # Preloaded where the sanitizers' runtime need not come first.
    if(NOT SANITIZE)
        enable_language(C)
        add_library(terminal_taken_at_first_change MODULE terminal_taken_at_first_change.c)
        # Each makes a moment of the pause happen, at the one instant where it shows.
        foreach(preloaded key_taken_by_another_reader stopped_before_the_key_is_read
                          signalled_before_a_sleep signalled_at_the_close
                          parent_gone_before_the_notice slow_after_a_signal)
            add_library(${preloaded} MODULE ${preloaded}.c)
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
    add_executable(leaving_launcher leaving_launcher.c)
    target_compile_definitions(terminal_tests PRIVATE LEAVING_LAUNCHER="$<TARGET_FILE:leaving_launcher>")
    add_dependencies(terminal_tests leaving_launcher)
    gtest_discover_tests(terminal_tests EXTRA_ARGS --bin=${PROJECT_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

    # The Windows programs in a console, under Wine.
    add_executable(windows_console_tests windows_console_test.cpp terminal.cpp)
    target_link_libraries(windows_console_tests PRIVATE child util)
    target_include_directories(windows_console_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR})

    # The decoding of a key press's bytes, on its own.
    add_executable(key_bytes_tests key_bytes_test.cpp)
    target_link_libraries(key_bytes_tests PRIVATE console GTest::gtest_main)
    target_compile_options(key_bytes_tests PRIVATE ${test_code_optimisation})
    gtest_discover_tests(key_bytes_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

    # The reading of a number, against its rule, glibc's sscanf and MPFR.
    add_executable(number_reader_tests number_reader_test.cpp failing_input.cpp)
    target_link_libraries(number_reader_tests PRIVATE console GTest::gtest_main)
    target_compile_options(number_reader_tests PRIVATE ${test_code_optimisation})
    if(TARGET mpfr)
        target_link_libraries(number_reader_tests PRIVATE mpfr)
    endif()
    gtest_discover_tests(number_reader_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)

    # The arithmetic's two paths, called directly.
    add_executable(fahrenheit_tests fahrenheit_test.cpp)
    target_link_libraries(fahrenheit_tests PRIVATE fahrenheit GTest::gtest_main)
    target_compile_options(fahrenheit_tests PRIVATE ${test_code_optimisation})
    gtest_discover_tests(fahrenheit_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES)
else()
    skipped_test(pipe_terminal_and_unit_tests "GoogleTest is missing (apt-get install libgtest-dev)")
endif()

# The reading against its reference (glibc's sscanf, and the rule where glibc's versions
# differ) for any bytes: a fuzz target, replayed over the corpus kept
# in fuzz/corpus as an ordinary test; and, where the compiler has libFuzzer (Clang with its
# runtime, libclang-rt-14-dev), the fuzzer itself, with the reading built into it for coverage
# and with AddressSanitizer and UndefinedBehaviorSanitizer (tests/verify/README.md says how to
# run it longer).
add_executable(reader_fuzz_replay fuzz/replay.cpp fuzz/reader_fuzz.cpp)
target_link_libraries(reader_fuzz_replay PRIVATE console)
target_include_directories(reader_fuzz_replay PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME reader_fuzz_corpus COMMAND reader_fuzz_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
set_tests_properties(reader_fuzz_corpus PROPERTIES PASS_REGULAR_EXPRESSION "^[0-9]+ inputs replayed\n$")
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
    extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }]]
    HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(HAVE_LIBFUZZER)
    add_executable(reader_fuzz fuzz/reader_fuzz.cpp ${PROJECT_SOURCE_DIR}/console/number_reader.cpp)
    target_include_directories(reader_fuzz PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/console)
    target_link_libraries(reader_fuzz PRIVATE fast_float_headers)
    target_compile_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    # A short run from the kept corpus: the fuzzer builds, runs and finds nothing. What it finds
    # new goes to the first folder named, in the build.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz-found)
    add_test(NAME reader_fuzz_short_run
             COMMAND reader_fuzz -runs=50000 -max_len=64 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/fuzz-found
                     ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
endif()
