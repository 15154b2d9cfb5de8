// The keystroke pause on its own, as the programs end with it, but with the time that a key's
// later bytes may take given on the command line: a test that types a key in parts sets a
// wide margin, so that a loaded machine cannot split the key. With "dirty" after it, the stack
// the pause will use is first filled with ones, as a caller's earlier work may leave it: what
// the pause sets up must not depend on it. With "descriptors", it says after the pause whether
// the process has the descriptors it had before, as a caller that goes on needs.
#include "pause_testing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

[[gnu::noinline]] void fill_the_stack()
{
    unsigned char used[64 * 1024];
    std::memset(used, 0xff, sizeof used);
    // The bytes are seen as read, so that the filling is not left out.
    asm volatile("" : : "r"(used) : "memory");
}

// How many descriptors the process has open.
long open_descriptors()
{
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    std::fputs("ready", stdout);
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "dirty") == 0)
        fill_the_stack();
    const bool descriptors = argc > 2 && std::strcmp(argv[2], "descriptors") == 0;
    const long before = descriptors ? open_descriptors() : 0;
    console::wait_for_key(argc > 1 ? std::atoi(argv[1]) : 100);
    if (descriptors)
        std::printf(" descriptors: %ld before the pause, %ld after", before, open_descriptors());
}
