// The reading of a number, on its own: over a generated corpus of texts it takes the same bytes
// as this machine's glibc sscanf("%f") and gives the same bits, each value is the one MPFR
// rounds the taken text to, and a UTF-8 byte-order mark at the start is read past.

#include "number_reader.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#ifdef WITH_MPFR
#include <mpfr.h>
#endif

namespace {

using console::Input;
using console::read_status;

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
        texts.push_back("0." + std::string(1000, '0') + "1e1000");
        texts.push_back("1" + std::string(1000, '0') + "e-1000");
        texts.push_back("1." + std::string(300, '0') + "1");
        texts.push_back("16777217" + std::string(300, '0') + "1e-300");
        texts.push_back("0x1" + std::string(300, '0') + "1p-1200");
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
    // above it, where any rounding but the correct one shows.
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

const Corpus corpus;

std::string shown(const std::string& text)
{
    return testing::PrintToString(text);
}

// glibc's scanf is the reference for what is taken and the value it gives; the reading has
// to give the same on every C library.
TEST(ReadFloat, TakesAndGivesWhatGlibcScanfDoes)
{
    for (const std::string& text : corpus.texts) {
        // sscanf stops at a NUL; the reading does not, so neither is given one.
        if (text.find('\0') != std::string::npos)
            continue;
        float expected = 0;
        int taken = 0;
        const int converted = std::sscanf(text.c_str(), "%f%n", &expected, &taken);
        Input input(text);
        float value = 0;
        const console::Reading read = console::read_float(input, value);
        // A byte-order mark is read past here and not by sscanf: that is the one difference.
        if (text.starts_with("\xef\xbb\xbf"))
            continue;
        if (converted == 1) {
            ASSERT_EQ(read.status, read_status::ok) << shown(text);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
                << shown(text);
            EXPECT_EQ(input.taken(), static_cast<std::size_t>(taken)) << shown(text);
        } else {
            EXPECT_EQ(read.status, read_status::no_number) << shown(text);
        }
    }
}

#ifdef WITH_MPFR
// The value of what was taken, rounded once to a float by MPFR, subnormals included.
float rounded_by_mpfr(const std::string& taken)
{
    mpfr_t x;
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_init2(x, 24);
    char* end = nullptr;
    const int rounding = mpfr_strtofr(x, taken.c_str(), &end, 0, MPFR_RNDN);
    mpfr_subnormalize(x, rounding, MPFR_RNDN);
    const float f = mpfr_get_flt(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return f;
}

TEST(ReadFloat, GivesTheValueMpfrRoundsTo)
{
    for (const std::string& text : corpus.texts) {
        Input input(text);
        float value = 0;
        if (console::read_float(input, value).status != read_status::ok || std::isnan(value))
            continue;
        const std::size_t mark = text.starts_with("\xef\xbb\xbf") ? 3 : 0;
        const std::string taken = text.substr(mark, input.taken() - mark);
        const float expected = rounded_by_mpfr(taken);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
            << shown(text);
    }
}
#endif

struct Case {
    std::string_view text;
    read_status status;
    float value = 0;
    std::size_t taken = 0;
};

class ByteOrderMark : public testing::TestWithParam<Case> {};

// A UTF-8 byte-order mark is read past at the start of the input only; UTF-16's stays no
// number, as does a mark cut short.
TEST_P(ByteOrderMark, IsReadPastAtTheStart)
{
    const Case& c = GetParam();
    Input input(c.text);
    float value = 0;
    EXPECT_EQ(console::read_float(input, value).status, c.status);
    if (c.status == read_status::ok) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(input.taken(), c.taken);
    }
    Input again(c.text);
    std::int32_t whole = 0;
    EXPECT_EQ(console::read_whole_number(again, whole).status, c.status);
    if (c.status == read_status::ok) {
        EXPECT_EQ(whole, static_cast<std::int32_t>(c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ByteOrderMark,
                         testing::Values(Case{"\xef\xbb\xbf"
                                              "37\n",
                                              read_status::ok, 37, 5},
                                         Case{"\xef\xbb\xbf \n 12 m", read_status::ok, 12, 8},
                                         Case{" \xef\xbb\xbf"
                                              "37",
                                              read_status::no_number},
                                         Case{"\xef\xbb\xbf\xef\xbb\xbf"
                                              "37",
                                              read_status::no_number},
                                         Case{"\xef\xbb"
                                              "37",
                                              read_status::no_number},
                                         Case{"\xef", read_status::no_number},
                                         Case{std::string_view("\xff\xfe"
                                                               "3\0"
                                                               "7\0",
                                                               6),
                                              read_status::no_number}));

}  // namespace
