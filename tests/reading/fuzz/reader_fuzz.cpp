// A fuzz target: the reading of a number, as a float and as a whole number, against glibc's
// sscanf where its versions agree and the reading's own rule where they do (scanf_reference.h),
// for any bytes. A difference is reported with the text and ends the run.

#include "scanf_reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& difference :
         {reference::float_difference(text), reference::whole_number_difference(text)}) {
        if (difference.empty())
            continue;
        std::fprintf(stderr, "%s for the %zu bytes:", difference.c_str(), size);
        for (unsigned char c : text)
            std::fprintf(stderr, " %02x", c);
        std::fprintf(stderr, "\n");
        std::abort();
    }
    return 0;
}
