// Asks for a temperature in degrees Celsius and prints it in degrees Fahrenheit.

#include "console.h"
#include "fahrenheit.h"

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

    std::printf("do F=%2f", static_cast<double>(fahrenheit_from_celsius(celsius)));
    return console::finish(program);
}
