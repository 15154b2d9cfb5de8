# Every input of both converters' arithmetic, against MPFR and exact integers. Under the
# sanitizers, and in a plain build, a sample is enough to show the code clean; the full tests
# check every input, with MPFR on a prime stride to fit a two-core machine (run it without
# options for all).
# Where long double is not the 80-bit format (a double with -mlong-double-64, as with MSVC),
# the programs take the software path alone, with nothing to check it against but MPFR: a
# sample then, every one of it against MPFR.
if(NOT TARGET mpfr)
    skipped_test(verify_all_inputs "MPFR is missing (apt-get install libmpfr-dev)")
elseif(SANITIZE OR NOT FULL_TESTS)
    add_test(NAME verify_sample_of_inputs
             COMMAND verify_all_inputs --stride=65521 --path=${host_arithmetic})
    set_tests_properties(verify_sample_of_inputs PROPERTIES LABELS verify)
elseif(LONG_DOUBLE_IS_EXTENDED)
    # In parts that CTest runs side by side and reports as each ends; together every input.
    # Each part takes one thread, so that as many run at once as CTest has jobs.
    foreach(part RANGE 1 32)
        add_test(NAME verify_all_inputs/part_${part}_of_32
                 COMMAND verify_all_inputs --mpfr-stride=61 --part=${part}/32 --threads=1
                         --path=${host_arithmetic})
        # Started early (after the whole builds of the package tests), each holding one of the
        # processors that tests/check gives CTest, so that the tests that mostly wait run
        # beside them.
        set_tests_properties(verify_all_inputs/part_${part}_of_32 PROPERTIES
                             LABELS verify COST 100 RESOURCE_GROUPS processors:1)
    endforeach()
else()
    add_test(NAME verify_sample_of_inputs
             COMMAND verify_all_inputs --stride=61 --path=${host_arithmetic})
    set_tests_properties(verify_sample_of_inputs PROPERTIES LABELS verify RUN_SERIAL ON)
endif()
