// Entry of the test binaries that run the programs: GoogleTest's flags first, then where the
// programs are (see Programs).

#include "child.h"

#include <csignal>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    parse_program_options(argc, argv);
    // A program that exits before reading all its input must fail a test, not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    return RUN_ALL_TESTS();
}
