// Asks for a whole number of metres and prints the length in whole feet.

#include "console.h"
#include "feet.h"

#include <cstdio>

// Each way out returns what console::finish gives as the exit status; a reading that fails goes
// there with its message, before metres is used.
int main()
{
    const char* const program = PROGRAM_NAME;

    std::printf(" nhap m : ");
    std::int32_t metres;
    const console::Reading read = console::read_number(metres);
    switch (read.status) {
    case console::ReadStatus::no_number:
        return console::finish(program, "a whole number was expected");
    case console::ReadStatus::read_error:
        return console::finish(program, "read error", read.error);
    case console::ReadStatus::out_of_range:
        return console::finish(program, "the number is out of range (-2147483648 to 2147483647)");
    case console::ReadStatus::ok:
        break;
    }

    // std::int64_t is long on some platforms, so the cast matches %lld; 10 metres print 32, from
    // 41010 / 1250.
    std::printf("ft = %lld", static_cast<long long>(feet_from_metres(metres)));
    return console::finish(program);
}
