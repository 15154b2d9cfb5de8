# The arithmetic of both converters: its two paths called directly, and whole programs with the
# x87 unit set otherwise at entry.

# The programs' arithmetic whatever the x87 control word at entry: a unit test, and whole
# programs with the word set to 53-bit or 24-bit precision before main by a preloaded library
# (not under the sanitizers, whose runtime must be loaded first).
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
        add_library(x87_precision_${bits} MODULE ${CMAKE_CURRENT_LIST_DIR}/x87_precision.c)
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

if(GTest_FOUND)
    # The arithmetic's two paths, called directly.
    add_executable(fahrenheit_tests ${CMAKE_CURRENT_LIST_DIR}/fahrenheit_test.cpp)
    target_link_libraries(fahrenheit_tests PRIVATE fahrenheit GTest::gtest_main)
    target_compile_options(fahrenheit_tests PRIVATE ${test_code_optimisation})
    gtest_discover_tests(fahrenheit_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${gtest_timeout} LABELS arithmetic)
endif()
