#include "fahrenheit.h"

#include <limits>

#ifdef __FAST_MATH__
#error "fast-math reorders and shortens floating-point steps; build without it"
#endif

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double is not the 80-bit extended format on this toolchain");

float fahrenheit_from_celsius(float celsius)
{
    const float nine = 9, five = 5, thirty_two = 32;
    long double fahrenheit = static_cast<long double>(celsius) * nine;
    fahrenheit = fahrenheit / five;
    fahrenheit = fahrenheit + thirty_two;
    return static_cast<float>(fahrenheit);
}
