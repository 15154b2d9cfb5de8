// Whole feet in a whole number of metres: the count times 3.2808 feet per metre, cut toward
// zero.
#pragma once

#include <cstdint>

// 3.2808 is 4101/1250: the exact product in whole numbers, whatever the floating-point unit's
// state. It needs 64 bits beyond about 654 million metres; C++ division cuts toward zero.
inline std::int64_t feet_from_metres(std::int32_t metres)
{
    return std::int64_t{metres} * 4101 / 1250;
}
