// Asks for a temperature in degrees Celsius and prints it in degrees Fahrenheit.

#include "console.h"
#include "fahrenheit.h"

#include <cmath>
#include <cstdio>

int main()
{
    const char* const program = PROGRAM_NAME;

    std::printf("Nhap c:");
    float celsius;
    const console::Reading read = console::read_number(celsius);
    switch (read.status) {
    case console::ReadStatus::no_number:
        return console::finish(program, "a number was expected");
    case console::ReadStatus::read_error:
        return console::finish(program, "read error", read.error);
    case console::ReadStatus::out_of_range:  // never for a float: its range ends in infinity
    case console::ReadStatus::ok:
        break;
    }

    const float fahrenheit = fahrenheit_from_celsius(celsius);
    // The result's one format is "do F=%2f", whose width never pads: the shortest text it can
    // make, "0.000000" or "inf", is longer than two characters. C runtimes differ in a NaN's
    // text (MinGW's drops the sign), so a NaN is written under the same label as "nan" or
    // "-nan" everywhere.
    if (std::isnan(fahrenheit))
        std::printf("do F=%s", std::signbit(fahrenheit) ? "-nan" : "nan");
    else
        std::printf("do F=%2f", static_cast<double>(fahrenheit));
    return console::finish(program);
}
