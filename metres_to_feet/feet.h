// Whole feet in a whole number of metres: the count times 3.2808 feet per metre (the double
// nearest to it), multiplied in long double and cut toward zero.
#pragma once

#include <cstdint>

// The exact product of a whole count and 3.2808 (4101/1250) is a multiple of 1/1250, so it lies
// at least 0.0008 from a whole number unless it is one, and the double factor is a little above
// 3.2808, so the rounded product never falls below a whole number it should reach: the result
// is the exact decimal product cut toward zero, in double, extended or quad arithmetic alike.
// It needs 64 bits beyond about 654 million metres.
template <typename Real>
std::int64_t feet_from_metres_in(std::int32_t metres)
{
    const double feet_per_metre = 3.2808;
    return static_cast<std::int64_t>(static_cast<Real>(metres) * static_cast<Real>(feet_per_metre));
}

inline std::int64_t feet_from_metres(std::int32_t metres)
{
    return feet_from_metres_in<long double>(metres);
}
