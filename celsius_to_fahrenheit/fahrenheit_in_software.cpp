// The software path: the extended format's three steps on integers, for platforms whose long
// double is not that format or whose hardware cannot be set to round as it does.
#include "fahrenheit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstdint>
#include <utility>

// A finite number is a sign, an integer significand and a power of two, with the exact result
// of each step held in 128 bits before it is rounded.
//
// Each step is exact for any operands, as written. Some of its cases change nothing that the
// three steps give for any float (the sweep over every float shows it): a zero or subnormal
// operand, an operand already normalized, a result below half of its last place, a sticky bit
// that would decide a tie; and a shift by 0, or by 64 or more, has a case of its own because
// C++ leaves such a shift of a 64-bit word undefined. They stay, so that each step is right by
// its own reading and not by what the others happen to give it.
namespace {

const float thirty_two = 32;

struct Wide {  // a 128-bit magnitude
    std::uint64_t hi = 0, lo = 0;
    friend bool operator==(Wide, Wide) = default;
    friend auto operator<=>(Wide a, Wide b) = default;  // hi first, then lo
};

int bit_width(std::uint64_t x)
{
    return static_cast<int>(std::bit_width(x));
}

int bit_width(Wide w)
{
    return w.hi ? 64 + bit_width(w.hi) : bit_width(w.lo);
}

Wide shl(Wide w, int n)  // 0 <= n < 128
{
    if (n == 0)
        return w;
    if (n >= 64)
        return {w.lo << (n - 64), 0};
    return {(w.hi << n) | (w.lo >> (64 - n)), w.lo << n};
}

Wide shr(Wide w, int n)  // 0 <= n < 128
{
    if (n == 0)
        return w;
    if (n >= 64)
        return {0, w.hi >> (n - 64)};
    return {w.hi >> n, (w.lo >> n) | (w.hi << (64 - n))};
}

Wide add(Wide a, Wide b)
{
    const std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + static_cast<std::uint64_t>(lo < a.lo), lo};
}

Wide sub(Wide a, Wide b)  // a >= b
{
    return {a.hi - b.hi - static_cast<std::uint64_t>(a.lo < b.lo), a.lo - b.lo};
}

// Shifts a nonzero w right, folding any 1 shifted out into the lowest bit, which keeps the
// rounding exact as long as at least two bits are dropped below the kept ones afterwards.
Wide shr_sticky(Wide w, int n)
{
    if (n >= 128)
        return {0, 1};
    const Wide kept = shr(w, n);
    const bool lost = shl(kept, n) != w;
    return {kept.hi, kept.lo | static_cast<std::uint64_t>(lost)};
}

struct Number {  // (-1)^negative × significand × 2^exponent
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

// w × 2^exponent rounded to a multiple of 2^lsb, to nearest with ties to even.
Number round_at(bool negative, Wide w, int exponent, int lsb)
{
    const int dropped = lsb - exponent;
    if (dropped <= 0)
        return {negative, shl(w, -dropped).lo, lsb};
    if (dropped > 127)
        return {negative, 0, lsb};  // below half of 2^lsb
    const Wide kept = shr(w, dropped);
    const Wide rest = sub(w, shl(kept, dropped));
    const Wide half = shl(Wide{0, 1}, dropped - 1);
    std::uint64_t significand = kept.lo;
    if (rest > half || (rest == half && (significand & 1) != 0))
        ++significand;
    if (significand == 0 && kept.lo != 0)  // 2^64 - 1 rounded up
        return {negative, std::uint64_t{1} << 63, lsb + 1};
    return {negative, significand, lsb};
}

// Rounds to the 64-bit significand of the extended format (a zero stays zero).
Number to_extended(bool negative, Wide w, int exponent)
{
    return round_at(negative, w, exponent, exponent + bit_width(w) - 64);
}

Number normalized(Number x)
{
    const int shift = std::countl_zero(x.significand);
    return {x.negative, x.significand << shift, x.exponent - shift};
}

Number times_nine(Number x)
{
    const Wide w{0, x.significand};
    return to_extended(x.negative, add(shl(w, 3), w), x.exponent);
}

// Long division of significand × 2^64 by 5, 32 bits at a time; a remainder makes the
// quotient's sticky bit. (A float times 9 has at most 28 significant bits, and 2^32 leaves 1
// divided by 5, so that some of the words are alike here; the division takes any significand.)
Number divided_by_five(Number x)
{
    if (x.significand == 0)
        return x;
    x = normalized(x);
    const std::uint64_t digits[4] = {x.significand >> 32, x.significand & 0xffffffff, 0, 0};
    std::uint64_t quotient[4], remainder = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t part = (remainder << 32) | digits[i];
        quotient[i] = part / 5;
        remainder = part % 5;
    }
    const Wide q{(quotient[0] << 32) | quotient[1],
                 (quotient[2] << 32) | quotient[3] | static_cast<std::uint64_t>(remainder != 0)};
    return to_extended(x.negative, q, x.exponent - 64);
}

Number plus(Number a, Number b)
{
    if (a.significand == 0)
        return b;
    if (b.significand == 0)
        return a;
    a = normalized(a);
    b = normalized(b);
    if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand))
        std::swap(a, b);
    // a has the larger magnitude; it is placed 63 bits up so that a sum cannot overflow.
    const Wide wide_a = shl(Wide{0, a.significand}, 63);
    const Wide wide_b = shr_sticky(shl(Wide{0, b.significand}, 63), a.exponent - b.exponent);
    const int exponent = a.exponent - 63;
    if (a.negative == b.negative)
        return to_extended(a.negative, add(wide_a, wide_b), exponent);
    const Wide difference = sub(wide_a, wide_b);
    return to_extended(difference == Wide{} ? false : a.negative, difference, exponent);
}

// A float's fields: sign, biased exponent, 23 fraction bits with a hidden 1 but in subnormals.
Number from_float(float f)
{
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    const std::uint32_t fraction = bits & 0x7fffff;
    if (biased == 0)
        return {negative, fraction, -149};
    return {negative, fraction | 0x800000, biased - 150};
}

// One rounding to float: 24 significant bits, or fewer in the subnormal range, whose last bit
// is worth 2^-149.
float to_float(Number x)
{
    const std::uint32_t sign = x.negative ? 0x80000000 : 0;
    if (x.significand == 0)
        return std::bit_cast<float>(sign);
    const int top = x.exponent + bit_width(x.significand) - 1;
    Number r = round_at(x.negative, Wide{0, x.significand}, x.exponent, std::max(top - 23, -149));
    if (r.significand >> 24) {  // rounded up to 2^24
        r.significand >>= 1;
        ++r.exponent;
    }
    const auto fraction = static_cast<std::uint32_t>(r.significand);
    if (fraction < 0x800000)  // subnormal, at 2^-149
        return std::bit_cast<float>(sign | fraction);
    const int biased = r.exponent + 150;
    if (biased >= 0xff)
        return std::bit_cast<float>(sign | 0x7f800000);  // infinity
    return std::bit_cast<float>(sign | static_cast<std::uint32_t>(biased) << 23 |
                                (fraction & 0x7fffff));
}

}  // namespace

float fahrenheit_in_software(float celsius)
{
    // An infinity stays itself through the three steps. A NaN stays a NaN with its sign and
    // payload, made quiet as the first arithmetic step on it makes it in hardware.
    if (std::isnan(celsius))
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(celsius) | 0x00400000);
    if (std::isinf(celsius))
        return celsius;
    const Number product = times_nine(from_float(celsius));
    const Number quotient = divided_by_five(product);
    return to_float(plus(quotient, from_float(thirty_two)));
}
