// Entry of the test binaries that run the programs: GoogleTest's flags first, then where the
// programs are (see Programs).

#include "child.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The measurements (DISABLED_) are run only when asked for, and so are not listed among the
    // tests either: CTest, which registers what --gtest_list_tests lists, would show each as a
    // test that did not run.
    if (GTEST_FLAG_GET(list_tests) && !GTEST_FLAG_GET(also_run_disabled_tests)) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-" : ":";
        GTEST_FLAG_SET(filter, filter + "*DISABLED_*");
    }
    parse_program_options(argc, argv);
    // A program that exits before reading all its input must fail a test, not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    return RUN_ALL_TESTS();
}
