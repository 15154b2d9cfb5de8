// The keystroke pause on its own, as the programs end with it, but with the time that a key's
// later bytes may take given on the command line: a test that types a key in parts sets a
// wide margin, so that a loaded machine cannot split the key.
#include "pause_testing.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::fputs("ready", stdout);
    std::fflush(stdout);
    console::wait_for_key(argc > 1 ? std::atoi(argv[1]) : 100);
}
