// A corpus of texts of every form the reading of a number distinguishes, from a fixed seed,
// the same on every platform: decimal and hexadecimal numbers with exponents complete and not,
// inf and nan forms, midpoints between neighbouring floats (some decided only by a digit far
// beyond the ones the reading keeps), many digits, whole numbers at the 32-bit range's ends,
// white space, junk.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

// Texts of every form the reading distinguishes, from a fixed seed.
class Corpus {
public:
    std::vector<std::string> texts;

    Corpus()
    {
        fixed_forms();
        for (int i = 0; i < 20000; ++i)
            texts.push_back(random_decimal());
        for (int i = 0; i < 5000; ++i)
            texts.push_back(random_hex());
        for (int i = 0; i < 5000; ++i)
            midpoints(random_float());
        // Every kind of midpoint below the least normal float, of either sign: between zero
        // and the least subnormal, between two subnormals with the lower one even and odd,
        // and between the largest subnormal and the least normal float.
        for (const std::uint32_t sign : {0u, 0x80000000u})
            for (const std::uint32_t bits :
                 {0u, 1u, 2u, 3u, 0x2aaaaau, 0x400000u, 0x7ffffeu, 0x7fffffu})
                midpoints(std::bit_cast<float>(sign | bits));
        for (int i = 0; i < 20000; ++i)
            texts.push_back(junk());
    }

private:
    std::mt19937 random_{20261224};

    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    std::string pick(std::initializer_list<const char*> choices)
    {
        return *(choices.begin() + below(static_cast<int>(choices.size())));
    }
    std::string digits(int count, const char* set = "0123456789")
    {
        std::string out;
        const int size = static_cast<int>(std::strlen(set));
        for (int i = 0; i < count; ++i)
            out += set[below(size)];
        return out;
    }
    static std::string zeros_between(const char* before, std::size_t count, const char* after)
    {
        std::string text = before;
        text.append(count, '0');
        return text.append(after);
    }
    std::string space() { return pick({"", "", " ", "\t", "\n", " \n\r\v\f", "  \n\n\t "}); }
    std::string sign() { return pick({"", "", "-", "+"}); }
    std::string tail() { return pick({"", "", "\n", " x", "e", ".", "+", "p1", ",5", "\xc3\xa9"}); }
    std::string count_of_digits()
    {
        const int n = below(10) == 0 ? 100 + below(400) : below(12);
        return digits(n);
    }

    void fixed_forms()
    {
        for (const char* text : {"1e",
                                 "1e+",
                                 "1e-",
                                 "1e 5",
                                 "1E5",
                                 "1e+5",
                                 "1e-5",
                                 "1e+-5",
                                 "1.e3",
                                 ".e3",
                                 "e3",
                                 "0x1p",
                                 "0x1p-",
                                 "0x1P3",
                                 "0x.",
                                 "0x.p1",
                                 "0xp1",
                                 "0xP3",
                                 "0x",
                                 "-0x",
                                 "0X1.8p1",
                                 "0x1e",
                                 "0x.8",
                                 "0x1.p",
                                 "0x1ep2",
                                 "nan",
                                 "-nan",
                                 "NaN",
                                 "nan(12",
                                 "nan(-1)",
                                 "nan()",
                                 "na",
                                 "n",
                                 "inf",
                                 "-INF",
                                 "infinity",
                                 "Infinity!",
                                 "infinit",
                                 "infx",
                                 "in",
                                 "-",
                                 "+",
                                 ".",
                                 "-.",
                                 "+.5",
                                 "0",
                                 "-0",
                                 "00",
                                 "0.",
                                 "0.0e0",
                                 "37",
                                 "-499.7",
                                 "36,6",
                                 "3.40282347e38",
                                 "3.4028236e38",
                                 "1e39",
                                 "1e-46",
                                 "1.4e-45",
                                 "7e-46",
                                 "1e99999999999999999999",
                                 "1e-99999999999999999999",
                                 "0e99999999999",
                                 "",
                                 " ",
                                 "\n\n"})
            texts.emplace_back(text);
        const std::string mark = "\xef\xbb\xbf";
        texts.push_back(mark + "37");
        texts.push_back(mark.substr(0, 2) + "37");
        // Long runs of zeros on either side of the point, and digits far beyond the ones kept.
        texts.push_back(zeros_between("0.", 1000, "1e1000"));
        texts.push_back(zeros_between("1", 1000, "e-1000"));
        texts.push_back(zeros_between("1.", 300, "1"));
        texts.push_back(zeros_between("16777217", 300, "1e-300"));
        texts.push_back(zeros_between("0x1", 300, "1p-1200"));
        // Midpoints between two floats with a nonzero digit far beyond the ones kept, which
        // alone decides that they round up: 16777217 between 2^24 and 2^24 + 2, 1 + 2^-24
        // between 1 and the float after it.
        texts.push_back(zeros_between("16777217.", 300, "1"));
        texts.push_back(zeros_between("0x1000001.", 300, "1"));
        texts.push_back(zeros_between("1.000000059604644775390625", 200, "1"));
        // The same midpoint decided by the first digit beyond the kept ones, a nonzero one.
        texts.push_back(zeros_between("1.000000059604644775390625", 175, "1"));
        // Half the least subnormal and a little more, in all 64 bits of the hexadecimal digits
        // kept: it rounds up to the least subnormal, not down to zero.
        texts.push_back("0x8000000000000001p-213");
        texts.push_back("-0x8000000000000001p-213");
        // Below it by more bits than a 64-bit significand has: zero.
        texts.push_back("0x84000000p-214");
        texts.push_back(zeros_between("-16777217", 250, "1e-251"));
        // Whole numbers at the ends of the 32-bit range and beyond.
        for (const char* text : {"2147483647", "2147483648", "-2147483648", "-2147483649", "+0",
                                 "-00012", "4294967296", "99999999999999999999"})
            texts.emplace_back(text);
        // The same after long runs of leading zeros, of lengths about the steps in which a run
        // of digits is taken, and more digits than the range holds after them.
        for (const std::size_t zeros : {7, 8, 9, 255, 256, 257, 1000})
            for (const char* after :
                 {"2147483647", "-2147483648x", "2147483648", "12345678901", "0", "1250\n"})
                texts.push_back(after[0] == '-' ? zeros_between("-", zeros, after + 1)
                                                : zeros_between("", zeros, after));
    }

    std::string random_decimal()
    {
        std::string text = space() + sign();
        const std::string whole = count_of_digits();
        const bool point = below(2) == 0;
        const std::string fraction = point ? count_of_digits() : "";
        text += whole + (point ? "." : "") + fraction;
        if (below(2) == 0)
            text += pick({"e", "E"}) + pick({"", "+", "-"}) + digits(below(4));
        return text + tail();
    }

    std::string random_hex()
    {
        const char* hex_digits = "0123456789abcdefABCDEF";
        std::string text = space() + sign() + pick({"0x", "0X"});
        text += digits(below(10), hex_digits);
        if (below(2) == 0) {
            text += '.';
            text += digits(below(10), hex_digits);
        }
        if (below(2) == 0)
            text += pick({"p", "P"}) + pick({"", "+", "-"}) + digits(below(4));
        return text + tail();
    }

    float random_float()
    {
        for (;;) {
            const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
            if (std::isfinite(f))
                return f;
        }
    }

    // The exact midpoint between a float and the next one up, and texts just below and just
    // above it, where any rounding but the correct one shows: in decimal, and in hex, where
    // just above is a digit beyond the 64 bits of 16 hex digits too.
    void midpoints(float f)
    {
        const double mid =
            (static_cast<double>(f) + static_cast<double>(std::nextafter(f, INFINITY))) / 2;
        if (!std::isfinite(mid))
            return;
        char exact[200];
        std::snprintf(exact, sizeof exact, "%.120e", mid);  // every digit of a double
        std::string text = exact;
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        const std::string exponent = text.substr(e);
        texts.push_back(mantissa + exponent);
        texts.push_back(mantissa + "000000000000000000001" + exponent);
        std::string below_it = mantissa;
        std::size_t last = below_it.size() - 1;
        if (below_it[last] != '.' && below_it[last] != '0') {
            --below_it[last];
            texts.push_back(below_it + "9999999999" + exponent);
        }
        for (const double hex : {std::nextafter(mid, 0.0), mid, std::nextafter(mid, 2 * mid)}) {
            std::snprintf(exact, sizeof exact, "%a", hex);
            texts.emplace_back(exact);
        }
        std::snprintf(exact, sizeof exact, "%a", mid);
        text = exact;
        const std::size_t p = text.find('p');
        texts.push_back(text.substr(0, p) + (text.find('.') == std::string::npos ? "." : "") +
                        "00000000000000000001" + text.substr(p));
    }

    std::string junk()
    {
        std::string text;
        const int n = 1 + below(8);
        for (int i = 0; i < n; ++i)
            text +=
                pick({"0", "1", "9", ".", "e", "E", "p", "x", "X",    "+",    "-",    " ",  "\n",
                      "n", "a", "i", "f", "N", "I", "(", ")", "\xef", "\xbb", "\xbf", "0x", "1e"});
        return text;
    }
};
