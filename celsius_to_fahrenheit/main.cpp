// Asks for a temperature in degrees Celsius and prints it in degrees Fahrenheit.

#include "console.h"
#include "fahrenheit.h"

#include <cmath>
#include <cstdio>

int main()
{
    const char* const program = "celsius_to_fahrenheit";

    std::printf("Nhap c:");
    float celsius;
    const console::read_status read = console::read_number(celsius);
    if (read == console::read_status::read_error)
        return console::finish(program, console::read_error());
    if (read != console::read_status::ok)
        return console::finish(program, "a number was expected");

    const float fahrenheit = fahrenheit_from_celsius(celsius);
    // C runtimes differ in a NaN's text (MinGW's drops the sign): the same "-nan" everywhere.
    if (std::isnan(fahrenheit))
        std::printf("do F=%s", std::signbit(fahrenheit) ? "-nan" : "nan");
    else
        std::printf("do F=%2f", static_cast<double>(fahrenheit));
    return console::finish(program);
}
