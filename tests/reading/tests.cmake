# The reading of a number: its rule against glibc's sscanf and MPFR, and a fuzz target with its
# kept corpus.

if(GTest_FOUND)
    # The reading of a number, against its rule, glibc's sscanf and MPFR.
    add_executable(number_reader_tests ${CMAKE_CURRENT_LIST_DIR}/number_reader_test.cpp
                                       ${support}/failing_input.cpp)
    target_include_directories(number_reader_tests PRIVATE ${support})
    target_link_libraries(number_reader_tests PRIVATE console GTest::gtest_main)
    target_compile_options(number_reader_tests PRIVATE ${test_code_optimisation})
    if(TARGET mpfr)
        target_link_libraries(number_reader_tests PRIVATE mpfr)
    endif()
    gtest_discover_tests(number_reader_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS reading)
endif()

# The reading against its reference (glibc's sscanf, and the rule where glibc's versions
# differ) for any bytes: a fuzz target, replayed over the corpus kept
# in fuzz/corpus as an ordinary test; and, where the compiler has libFuzzer (Clang with its
# runtime, libclang-rt-14-dev), the fuzzer itself, with the reading built into it for coverage
# and with AddressSanitizer and UndefinedBehaviorSanitizer (tests/verify/README.md says how to
# run it longer).
add_executable(reader_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/fuzz/replay.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/fuzz/reader_fuzz.cpp)
target_link_libraries(reader_fuzz_replay PRIVATE console)
target_include_directories(reader_fuzz_replay PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME reader_fuzz_corpus COMMAND reader_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus)
set_tests_properties(reader_fuzz_corpus PROPERTIES PASS_REGULAR_EXPRESSION "^[0-9]+ inputs replayed\n$")
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
check_cxx_source_compiles([[
    extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }]]
    HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(HAVE_LIBFUZZER)
    add_executable(reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/fuzz/reader_fuzz.cpp ${PROJECT_SOURCE_DIR}/console/number_reader.cpp)
    target_include_directories(reader_fuzz PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/console)
    target_link_libraries(reader_fuzz PRIVATE fast_float_headers)
    target_compile_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    # A short run from the kept corpus: the fuzzer builds, runs and finds nothing. What it finds
    # new goes to the first folder named, in the build.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz-found)
    add_test(NAME reader_fuzz_short_run
             COMMAND reader_fuzz -runs=50000 -max_len=64 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/fuzz-found
                     ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus)
endif()

# Standard input that a program before the converter left non-blocking, the number still to
# come through the pipe: the converter waits for it, and prints its result. The same again where
# poll refuses every timeout but -1 for no limit, as FreeBSD and macOS do (a preloaded library
# stands in for them, where the programs are built here and can take one).
if(UNIX)
    set(non_blocking_waits plain)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING AND NOT SANITIZE)
        enable_language(C)
        add_library(poll_timeout_checked MODULE ${CMAKE_CURRENT_LIST_DIR}/poll_timeout_checked.c)
        # RTLD_NEXT
        target_compile_definitions(poll_timeout_checked PRIVATE _GNU_SOURCE)
        target_link_libraries(poll_timeout_checked PRIVATE ${CMAKE_DL_LIBS})
        list(APPEND non_blocking_waits where_poll_checks_its_timeout)
    endif()
    foreach(wait IN LISTS non_blocking_waits)
        set(name reading_waits_on_a_pipe_left_non_blocking)
        set(preload "")
        if(wait STREQUAL "where_poll_checks_its_timeout")
            set(name ${name}_${wait})
            set(preload LD_PRELOAD=$<TARGET_FILE:poll_timeout_checked>)
        endif()
        add_test(NAME ${name}
                 COMMAND sh -c [[out=$( (sleep 1; echo 37) |
                                       { python3 -c 'import os, fcntl; fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)'
                                         setsid -w env $2 "$1"; } 2>&1)
                                 echo "status $?: $out"]]
                         sh $<TARGET_FILE:celsius_to_fahrenheit> ${preload})
        set_tests_properties(${name} PROPERTIES
                             PASS_REGULAR_EXPRESSION "^status 0: ${celsius_prompt}${celsius_result}98\\.599998\n$")
    endforeach()
endif()
