// Degrees Celsius to degrees Fahrenheit in the 80-bit extended format: c × 9, then / 5, then
// + 32, each step rounded to a 64-bit significand (to nearest, ties to even), and only the sum
// rounded to float, once.
#pragma once

#include <limits>

// With long double in the 80-bit format (x86 and x86-64, but for MSVC) the processor does the
// arithmetic; elsewhere long double is a double or a quad, and rounds differently for some
// inputs, so the same steps are done in software.
inline constexpr bool native_extended = std::numeric_limits<long double>::digits == 64;

// Both are always built; where native_extended holds, each is checked against the other.
float fahrenheit_native(float celsius);
float fahrenheit_in_software(float celsius);

inline float fahrenheit_from_celsius(float celsius)
{
    if constexpr (native_extended)
        return fahrenheit_native(celsius);
    else
        return fahrenheit_in_software(celsius);
}
