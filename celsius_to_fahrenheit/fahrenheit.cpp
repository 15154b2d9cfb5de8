// The x87 path of the three steps: the x87 unit with its control word set for them.
#include "fahrenheit.h"

#ifdef __FAST_MATH__
#error "fast-math reorders and shortens floating-point steps; build without it"
#endif

#if FAHRENHEIT_ON_X87

#include <cstdint>

namespace {

const float nine = 9, five = 5, thirty_two = 32;

}  // namespace

// The x87 unit rounds each step as its control word says, whatever the type: a process may
// start with 53-bit precision (FreeBSD/i386 does) and a loaded library may change precision or
// rounding. So the three steps run with the word set to 64-bit precision and rounding to
// nearest, and the caller's word is put back after. Each asm statement takes the value it
// must stay ordered with as an operand held in memory, which the compiler cannot move the
// arithmetic across: the Celsius value passes through the first, the float result through the
// second.
float fahrenheit_on_x87(float celsius)
{
    std::uint16_t caller;
    asm volatile("fnstcw %0" : "=m"(caller));
    // Bits 8-9 precision (11: 64 bits), bits 10-11 rounding (00: to nearest).
    const std::uint16_t extended_to_nearest =
        static_cast<std::uint16_t>((caller & ~0x0f00) | 0x0300);
    long double fahrenheit = static_cast<long double>(celsius);
    asm volatile("fldcw %1" : "+m"(fahrenheit) : "m"(extended_to_nearest));
    fahrenheit = fahrenheit * nine;
    fahrenheit = fahrenheit / five;
    fahrenheit = fahrenheit + thirty_two;
    float result = static_cast<float>(fahrenheit);
    asm volatile("fldcw %1" : "+m"(result) : "m"(caller));
    return result;
}

#endif
