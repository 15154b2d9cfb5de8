// The reading of a number, on its own: over a generated corpus of texts it takes the same bytes
// as this machine's glibc sscanf("%f") and gives the same bits, each value is the one MPFR
// rounds the taken text to, and a UTF-8 byte-order mark at the start is read past.

#include "number_reader.h"
#include "reader_corpus.h"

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
