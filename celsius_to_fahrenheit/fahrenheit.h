// Degrees Celsius to degrees Fahrenheit in the 80-bit extended format: c × 9, then / 5, then
// + 32, each step rounded to a 64-bit significand (to nearest, ties to even), and only the sum
// rounded to float, once.
#pragma once

// The x87 unit does the arithmetic only where its control word is set for the three steps:
// x86 and x86-64 with GCC or Clang and long double in the 80-bit format. Elsewhere long double
// is a double, a quad or a double-double, which round differently for some inputs, or its
// precision and rounding follow an FPU register nobody sets (m68k), so the same steps are
// done in software.
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__)) && __LDBL_MANT_DIG__ == 64
#define FAHRENHEIT_ON_X87 1
#else
#define FAHRENHEIT_ON_X87 0
#endif
inline constexpr bool on_x87 = FAHRENHEIT_ON_X87;

// The software path is built everywhere; the x87 one where it is taken, and there the tests
// check each against the other.
#if FAHRENHEIT_ON_X87
float fahrenheit_on_x87(float celsius);
#endif
float fahrenheit_in_software(float celsius);

inline float fahrenheit_from_celsius(float celsius)
{
#if FAHRENHEIT_ON_X87
    return fahrenheit_on_x87(celsius);
#else
    return fahrenheit_in_software(celsius);
#endif
}
