// The reading of a number, on its own: over a generated corpus of texts it takes the same bytes
// as this machine's glibc sscanf("%f") and sscanf("%d") and gives the same values where
// glibc's versions agree, and reads the forms where they do not by its own rule; each float
// is the one MPFR rounds the taken text to, a byte-order mark at the start says how the text
// is written, and a descriptor is read whatever its reads return.

#include "failing_input.h"
#include "number_reader.h"
#include "reader_corpus.h"
#include "scanf_reference.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#ifdef WITH_MPFR
#include <mpfr.h>
#endif

using namespace std::chrono_literals;

namespace {

using console::Input;
using console::ReadStatus;

const Corpus corpus;

std::string shown(const std::string& text)
{
    return testing::PrintToString(text);
}

// glibc's scanf is the reference for what is taken and the value it gives where its versions
// agree; where they do not, for the reading's own rule (scanf_reference.h). The reading has to
// give the same on every C library.
TEST(ReadFloat, TakesAndGivesWhatGlibcScanfDoes)
{
    for (const std::string& text : corpus.texts)
        EXPECT_EQ(reference::float_difference(text), "") << shown(text);
}

TEST(ReadWholeNumber, TakesAndGivesWhatGlibcScanfDoes)
{
    for (const std::string& text : corpus.texts)
        EXPECT_EQ(reference::whole_number_difference(text), "") << shown(text);
}

// An exponent far beyond any float's range, brought back by the scale of a long run of digits:
// 16^250000001 * 2^-1000000004 and 16^-250000001 * 2^1000000008 are both 1, as glibc reads them
// (its scanf holds the whole run in memory, and so is not asked here). The run comes through a
// pipe from a thread that writes it a block at a time, never held whole.
TEST(ReadFloat, ExponentCancelledByALongRunOfDigits)
{
    constexpr std::size_t zeros = 250000001;
    for (const auto& [head, tail] :
         {std::pair<std::string_view, std::string_view>{"0x1", "p-1000000004"},
          {"0x0.", "1p1000000008"}}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::thread writer([&, head = head, tail = tail] {
            const auto write_all = [&](std::string_view bytes) {
                while (!bytes.empty()) {
                    const ssize_t n = write(ends[1], bytes.data(), bytes.size());
                    if (n <= 0)
                        return;
                    bytes.remove_prefix(static_cast<std::size_t>(n));
                }
            };
            write_all(head);
            const std::string block(1 << 16, '0');
            for (std::size_t left = zeros; left > 0; left -= std::min(left, block.size()))
                write_all(std::string_view(block).substr(0, std::min(left, block.size())));
            write_all(tail);
            close(ends[1]);
        });
        Input input(ends[0]);
        float value = 0;
        const ReadStatus status = console::read_float(input, value).status;
        // What the reading left, read to the end so that the writer ends.
        char rest[4096];
        while (read(ends[0], rest, sizeof rest) > 0) {
        }
        writer.join();
        close(ends[0]);
        ASSERT_EQ(status, ReadStatus::ok);
        EXPECT_EQ(value, 1.0f) << head << "…" << tail;
        EXPECT_EQ(input.taken(), head.size() + zeros + tail.size());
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
        if (console::read_float(input, value).status != ReadStatus::ok || std::isnan(value))
            continue;
        const std::size_t mark = text.starts_with("\xef\xbb\xbf") ? 3 : 0;
        const std::string taken = text.substr(mark, input.taken() - mark);
        const float expected = rounded_by_mpfr(taken);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
            << shown(text);
    }
}
#endif

struct Expected {
    const char* name;
    std::string_view text;
    ReadStatus status;
    std::uint32_t bits = 0;  // the float's
    std::size_t taken = 0;
};

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.name;
}

class DisputedForm : public testing::TestWithParam<Expected> {};

// The forms that glibc's versions read differently, as the reading has always read them and
// glibc 2.36 does: an exponent's mark, and its sign, without digits is taken and adds nothing;
// "0x" and a point without digits is zero; "nan" ends before "(".
TEST_P(DisputedForm, ReadsAsTheRuleSays)
{
    const Expected& e = GetParam();
    Input input(e.text);
    float value = 0;
    const console::Reading reading = console::read_float(input, value);
    ASSERT_EQ(reading.status, e.status);
    EXPECT_EQ(reading.error, 0);  // an errno only with a read error
    if (e.status == ReadStatus::ok) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), e.bits) << reference::exact(value);
    }
    EXPECT_EQ(input.taken(), e.taken);
}

constexpr std::uint32_t one = 0x3f800000, minus_zero = 0x80000000, nan = 0x7fc00000;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DisputedForm, testing::Values(
    Expected{"e", "1e", ReadStatus::ok, one, 2},
    Expected{"e_then_letter", "1ex", ReadStatus::ok, one, 2},
    Expected{"e_then_blank", "1e 5", ReadStatus::ok, one, 2},
    Expected{"e_plus", "1e+", ReadStatus::ok, one, 3},
    Expected{"e_minus_then_letter", "1E-x", ReadStatus::ok, one, 3},
    Expected{"e_two_signs", "1e+-5", ReadStatus::ok, one, 3},
    Expected{"point_e", "-1.e", ReadStatus::ok, 0xbf800000, 4},
    Expected{"fraction_e_plus", " +.5e+\n", ReadStatus::ok, 0x3f000000, 6},
    Expected{"hex_p", "0x1p", ReadStatus::ok, one, 4},
    Expected{"hex_p_minus", "0x1P-", ReadStatus::ok, one, 5},
    Expected{"hex_e_is_a_digit", "0x1ep", ReadStatus::ok, 0x41f00000, 5},
    Expected{"hex_point_p_plus", "0xa.p+z", ReadStatus::ok, 0x41200000, 6},
    Expected{"hex_point", "0x.", ReadStatus::ok, 0, 3},
    Expected{"hex_point_negative", "-0X.", ReadStatus::ok, minus_zero, 4},
    // With no digit before it, p is no exponent.
    Expected{"hex_point_p", "0x.p1", ReadStatus::ok, 0, 3},
    Expected{"nan_open", "nan(", ReadStatus::ok, nan, 3},
    Expected{"nan_digits", "nan(12", ReadStatus::ok, nan, 3},
    Expected{"nan_empty", "NaN()", ReadStatus::ok, nan, 3},
    Expected{"nan_letters", "nan(abc)", ReadStatus::ok, nan, 3},
    Expected{"nan_negative", "-nan(-1)", ReadStatus::ok, nan | minus_zero, 4}),
    [](const testing::TestParamInfo<Expected>& info) { return std::string(info.param.name); });
// clang-format on

struct GivenBack {
    const char* name;
    std::string_view text;
    std::size_t float_taken;
    std::size_t whole_taken;
};

void PrintTo(const GivenBack& g, std::ostream* os)
{
    *os << g.name;
}

class NoNumber : public testing::TestWithParam<GivenBack> {};

// Where there is no number, the character that shows it is given back as well, as scanf gives
// it back: it is not taken.
TEST_P(NoNumber, GivesBackTheCharacterThatEndsIt)
{
    const GivenBack& g = GetParam();
    Input input(g.text);
    float value = 0;
    EXPECT_EQ(console::read_float(input, value).status, ReadStatus::no_number);
    EXPECT_EQ(input.taken(), g.float_taken);
    Input again(g.text);
    std::int32_t whole = 0;
    EXPECT_EQ(console::read_whole_number(again, whole).status, ReadStatus::no_number);
    EXPECT_EQ(again.taken(), g.whole_taken);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NoNumber, testing::Values(
    GivenBack{"letter", "x", 0, 0},
    GivenBack{"sign_then_letter", "+x", 1, 1},
    GivenBack{"space_sign_then_letter", " \n-x7", 3, 3},
    GivenBack{"sign_then_point", "-.x", 2, 1},
    GivenBack{"point_then_e", ".e3", 1, 0},
    GivenBack{"na_then_letter", "nax", 2, 0},
    GivenBack{"infin_then_letter", "-infinx", 6, 1},
    GivenBack{"sign_at_the_end", "-", 1, 1}),
    [](const testing::TestParamInfo<GivenBack>& info) { return std::string(info.param.name); });
// clang-format on

struct Case {
    const char* name;
    std::string_view text;
    ReadStatus status;
    float value = 0;
    std::size_t taken = 0;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ByteOrderMark : public testing::TestWithParam<Case> {};

// At the very start of the input, UTF-8's mark is read past and UTF-16's, either byte order,
// makes the text UTF-16, read as the same characters; a mark anywhere else, doubled or cut
// short is no number, and without one, UTF-16's NUL bytes end the number.
TEST_P(ByteOrderMark, SaysHowTheTextIsWritten)
{
    const Case& c = GetParam();
    Input input(c.text);
    float value = 0;
    EXPECT_EQ(console::read_float(input, value).status, c.status);
    if (c.status == ReadStatus::ok) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(input.taken(), c.taken);
    }
    Input again(c.text);
    std::int32_t whole = 0;
    EXPECT_EQ(console::read_whole_number(again, whole).status, c.status);
    if (c.status == ReadStatus::ok) {
        EXPECT_EQ(whole, static_cast<std::int32_t>(c.value));
    }
}

using namespace std::string_view_literals;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ByteOrderMark, testing::Values(
    Case{"utf8", "\xef\xbb\xbf" "37\n", ReadStatus::ok, 37, 5},
    Case{"utf8_then_space", "\xef\xbb\xbf \n 12 m", ReadStatus::ok, 12, 8},
    Case{"utf8_after_space", " \xef\xbb\xbf" "37", ReadStatus::no_number},
    Case{"utf8_twice", "\xef\xbb\xbf\xef\xbb\xbf" "37", ReadStatus::no_number},
    Case{"utf8_cut_short", "\xef\xbb" "37", ReadStatus::no_number},
    Case{"utf8_first_byte_alone", "\xef", ReadStatus::no_number},
    Case{"utf16le", "\xff\xfe" "3\0" "7\0" "\r\0\n\0"sv, ReadStatus::ok, 37, 6},
    Case{"utf16be", "\xfe\xff" "\0" "3" "\0" "7"sv, ReadStatus::ok, 37, 6},
    Case{"utf16le_space_and_sign", "\xff\xfe" " \0" "\n\0" "-\0" "5\0" "x\0"sv,
         ReadStatus::ok, -5, 10},
    // A character beyond ASCII whose low byte is a digit (U+0131) is not that digit.
    Case{"utf16le_beyond_ascii_ends_it", "\xff\xfe" "4\0" "1\x01"sv, ReadStatus::ok, 4, 4},
    Case{"utf16be_beyond_ascii_ends_it", "\xfe\xff" "\0" "4" "\x01" "1"sv, ReadStatus::ok, 4, 4},
    // A last character cut short ends the number before it.
    Case{"utf16le_odd_byte_at_end", "\xff\xfe" "4\0" "2"sv, ReadStatus::ok, 4, 4},
    Case{"utf16le_mark_alone", "\xff\xfe", ReadStatus::no_number},
    Case{"utf16le_cut_short", "\xff" "37", ReadStatus::no_number},
    Case{"utf16be_cut_short", "\xfe" "37", ReadStatus::no_number},
    Case{"utf16le_after_space", " \xff\xfe" "3\0"sv, ReadStatus::no_number},
    Case{"utf16le_without_mark", "3\0" "7\0"sv, ReadStatus::ok, 3, 1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

// A character given back comes again from the next call, and is counted as taken once, in
// bytes and in UTF-16 alike; the one after it follows.
TEST(Input, GivesTheCharacterGivenBackAgain)
{
    for (const std::string_view text : {"ab"sv, "\377\376a\0b\0"sv}) {
        const std::size_t mark = text.size() == 2 ? 0 : 2, size = text.size() == 2 ? 1 : 2;
        Input input(text);
        ASSERT_EQ(input.next(), 'a');
        input.give_back('a');
        EXPECT_EQ(input.taken(), mark) << shown(std::string(text));
        EXPECT_EQ(input.next(), 'a');
        EXPECT_EQ(input.taken(), mark + size);
        EXPECT_EQ(input.next(), 'b');
        EXPECT_EQ(input.taken(), mark + 2 * size);
    }
}

// A run of digits is taken from the block at once; its last digit is given back as a character
// from next() is. In UTF-16, or with a character given back, next() reads the digits.
TEST(Input, TakesARunOfDigitsAndGivesItsLastBack)
{
    Input input("+12a9f.5"sv);
    ASSERT_EQ(input.next(), '+');
    EXPECT_EQ(input.decimal_digits(), "12");
    EXPECT_EQ(input.hex_digits(), "a9f");
    input.give_back('f');
    EXPECT_EQ(input.taken(), 5u);
    EXPECT_EQ(input.hex_digits(), "");
    EXPECT_EQ(input.next(), 'f');
    EXPECT_EQ(input.next(), '.');
    EXPECT_EQ(input.decimal_digits(), "5");
    EXPECT_EQ(input.taken(), 8u);

    Input utf16("\377\376a\0b\0"sv);
    ASSERT_EQ(utf16.next(), 'a');
    EXPECT_EQ(utf16.hex_digits(), "");
    EXPECT_EQ(utf16.next(), 'b');
}

// A run of digits ends at the first byte that is not a digit, whatever that byte and wherever
// it falls in the steps of several bytes the run is taken in; and digits after it are not
// taken. The zeros that lead a whole number end as the digits do.
TEST(Input, RunOfDigitsEndsAtTheFirstOtherByte)
{
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 300; ++length)
        lengths.push_back(length);
    for (const std::size_t length : {511, 512, 513, 520, 1000, 4095})
        lengths.push_back(length);
    std::string digits;
    for (std::size_t i = 0; digits.size() < 5000; ++i)
        digits += static_cast<char>('0' + i * 7 % 10);
    for (const std::size_t length : lengths) {
        // A run that goes on to the end of the text.
        const std::string all_digits = "1" + digits.substr(0, length);
        Input to_the_end(all_digits);
        ASSERT_EQ(to_the_end.next(), '1');
        ASSERT_EQ(to_the_end.decimal_digits().size(), length);
        EXPECT_EQ(to_the_end.next(), Input::end);
        for (int other = 0; other < 256; ++other) {
            if (other >= '0' && other <= '9')
                continue;
            const std::string after = static_cast<char>(other) + digits.substr(0, 40);
            const std::string text = "1" + digits.substr(0, length) + after;
            Input input(text);
            ASSERT_EQ(input.next(), '1');
            ASSERT_EQ(input.decimal_digits().size(), length) << "before byte " << other;
            EXPECT_EQ(input.next(), other);

            for (const std::string_view last : {"", "1"}) {
                if (length == 0 && last.empty())
                    continue;
                const std::string zeros = std::string(length, '0') + std::string(last) + after;
                Input whole(zeros);
                std::int32_t value = -1;
                ASSERT_EQ(console::read_whole_number(whole, value).status, ReadStatus::ok);
                EXPECT_EQ(value, last.empty() ? 0 : 1);
                ASSERT_EQ(whole.taken(), length + last.size())
                    << length << " zeros, " << last << " before byte " << other;
            }
        }
    }
}

// A whole word of eight bytes after the digit, none of them a digit and most from 0x80 up,
// where the word's test, not the byte loop, must find that the run ends.
TEST(Input, RunOfDigitsEndsBeforeAWordOfOtherBytes)
{
    for (const std::string_view after :
         {")Z\x87\xb7\xb7\xb7\xb7\xb7\n"sv, "\xff\xff\xff\xff\xff\xff\xff\xff\n"sv,
          "\xc6\xcf\xb0\xb9\x80\x7f\x3a\x2f\n"sv}) {
        const std::string text = "1" + std::string(after);
        Input input(text);
        ASSERT_EQ(input.next(), '1');
        EXPECT_EQ(input.decimal_digits(), "") << shown(text);
        Input whole(text);
        std::int32_t value = -1;
        ASSERT_EQ(console::read_whole_number(whole, value).status, ReadStatus::ok) << shown(text);
        EXPECT_EQ(value, 1) << shown(text);
    }
}

// The descriptor path: a pipe, or a socket that gives one byte for each read.
class Descriptor {
public:
    explicit Descriptor(int type = 0)
    {
        const bool ok = type == 0 ? pipe(ends_) == 0 : socketpair(AF_UNIX, type, 0, ends_) == 0;
        if (!ok)
            throw std::runtime_error("no descriptor pair");
    }
    ~Descriptor()
    {
        for (int fd : ends_)
            if (fd >= 0)
                close(fd);
    }
    int reading() const { return ends_[0]; }
    void write_and_close(std::string_view bytes, std::size_t each)
    {
        for (std::size_t at = 0; at < bytes.size(); at += each)
            if (write(ends_[1], bytes.data() + at, std::min(each, bytes.size() - at)) < 0)
                throw std::runtime_error("write failed");
        close(ends_[1]);
        ends_[1] = -1;
    }

private:
    int ends_[2] = {-1, -1};
};

struct Chunked {
    const char* name;
    std::string text;
    float value;
    int socket_type = 0;  // 0: a pipe; SOCK_SEQPACKET: one read for each write
    std::size_t each = 1 << 20;
};

void PrintTo(const Chunked& c, std::ostream* os)
{
    *os << c.name;
}

class DescriptorReads : public testing::TestWithParam<Chunked> {};

// The number is the same whatever the reads give at a time, across the reading's block too.
TEST_P(DescriptorReads, GiveTheWholeNumber)
{
    const Chunked& c = GetParam();
    Descriptor pair(c.socket_type);
    pair.write_and_close(c.text, c.each);
    Input input(pair.reading());
    float value = 0;
    ASSERT_EQ(console::read_float(input, value).status, ReadStatus::ok);
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(input.failed());
}

const std::string blanks(4095, ' ');

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, DescriptorReads, testing::Values(
    Chunked{"across_the_block", blanks + "37 x", 37},
    Chunked{"digits_across_the_block", std::string(4094, ' ') + "-12.5e1\n", -125},
    Chunked{"mark_across_blocks", std::string(4095, '\n') + "2", 2},
    Chunked{"byte_per_read", "\xef\xbb\xbf  -0x1.8p1\n", -3, SOCK_SEQPACKET, 1},
    Chunked{"utf16_byte_per_read", std::string("\xff\xfe" "9\0" ".\0" "5\0", 8), 9.5f, SOCK_SEQPACKET, 1},
    Chunked{"utf16_three_bytes_per_read", std::string("\xff\xfe" " \0" " \0" "-\0" "7\0" "5\0", 12), -75,
            SOCK_SEQPACKET, 3}),
    [](const testing::TestParamInfo<Chunked>& info) { return std::string(info.param.name); });
// clang-format on

// Numbers longer than a block, read from a pipe (4,096 bytes a read, as the reading asks) and
// from a socket that gives 1,000 bytes a read, take the bytes and give the value that glibc's
// sscanf does: runs of digits across the blocks and past the digits kept, before and after the
// point, in hex, and in the exponent. Ties: 16777217 lies halfway between two floats, so a
// last nonzero digit thousands of digits on decides that it rounds up.
TEST(DescriptorReads, LongNumbersAsGlibcReadsThem)
{
    const std::string zeros(5000, '0');
    const std::vector<std::string> texts = {
        "16777217" + zeros + "e-5000\n",
        "16777217" + zeros + "1e-5001\n",
        "16777217." + zeros + "1 x",
        "0." + zeros + "1e5001\n",
        "  -" + zeros + "1" + zeros + "e-4998",
        "0x1000001" + zeros + "p-20000\n",
        "0x1000001" + zeros + "1p-20004\n",
        "0x." + zeros + "1p20004x",
        "1e-" + zeros + "1\n",
        "1e" + zeros + "38\n",
    };
    for (const std::string& text : texts) {
        float expected = 0;
        int expected_taken = 0;
        ASSERT_EQ(std::sscanf(text.c_str(), "%f%n", &expected, &expected_taken), 1);
        struct Reads {
            int socket_type;
            std::size_t each;
        };
        for (const Reads reads : {Reads{0, std::size_t{1} << 20}, Reads{SOCK_SEQPACKET, 1000}}) {
            Descriptor pair(reads.socket_type);
            pair.write_and_close(text, reads.each);
            Input input(pair.reading());
            float value = 0;
            ASSERT_EQ(console::read_float(input, value).status, ReadStatus::ok);
            const std::string shown_text = shown(text.substr(0, 12)) + "… written " +
                                           std::to_string(reads.each) + " bytes at a time";
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(expected))
                << shown_text;
            EXPECT_EQ(input.taken(), static_cast<std::size_t>(expected_taken)) << shown_text;
        }
    }
}

// Whole numbers longer than a block, through a pipe and a socket that gives 1,000 bytes a read:
// leading zeros in any count, the significant digits split by a block's end, and any count of
// digits beyond the 32-bit range refused.
TEST(DescriptorReads, LongWholeNumbers)
{
    const std::string zeros(5000, '0');
    const struct {
        std::string text;
        ReadStatus status;
        std::int32_t value;
        std::size_t taken;
    } cases[] = {
        {zeros + zeros + "1250\n", ReadStatus::ok, 1250, 10004},
        {"-" + zeros + "2147483648 x", ReadStatus::ok, INT32_MIN, 5011},
        {"+" + zeros.substr(0, 4090) + "2147483647", ReadStatus::ok, INT32_MAX, 4101},
        {zeros.substr(0, 4095) + "12", ReadStatus::ok, 12, 4097},
        {zeros.substr(0, 4090) + "2147483648", ReadStatus::out_of_range, 0, 4100},
        {zeros.substr(0, 4090) + "12345678901", ReadStatus::out_of_range, 0, 4101},
        {"1" + zeros + ".5", ReadStatus::out_of_range, 0, 5001},
        {"-3" + zeros + zeros, ReadStatus::out_of_range, 0, 10002},
        {zeros, ReadStatus::ok, 0, 5000},
        // A zero, then 256 digits of which only the first is not a zero.
        {"01" + zeros.substr(0, 255), ReadStatus::out_of_range, 0, 257},
    };
    for (const auto& c : cases) {
        struct Reads {
            int socket_type;
            std::size_t each;
        };
        for (const Reads reads : {Reads{0, std::size_t{1} << 20}, Reads{SOCK_SEQPACKET, 1000}}) {
            Descriptor pair(reads.socket_type);
            pair.write_and_close(c.text, reads.each);
            Input input(pair.reading());
            std::int32_t value = 0;
            const std::string shown_text = shown(c.text.substr(0, 12)) + "… of " +
                                           std::to_string(c.text.size()) + " bytes, " +
                                           std::to_string(reads.each) + " at a time";
            ASSERT_EQ(console::read_whole_number(input, value).status, c.status) << shown_text;
            if (c.status == ReadStatus::ok) {
                EXPECT_EQ(value, c.value) << shown_text;
            }
            EXPECT_EQ(input.taken(), c.taken) << shown_text;
        }
    }
}

extern "C" void interrupt(int) {}

// Whether the thread sleeps, as in a read that waits for bytes.
bool sleeping(pid_t thread)
{
    std::FILE* stat =
        std::fopen(("/proc/self/task/" + std::to_string(thread) + "/stat").c_str(), "r");
    if (!stat)
        return false;
    char state = 0;
    // pid (name) state: the name holds no blank here.
    const bool read = std::fscanf(stat, "%*d %*s %c", &state) == 1;
    std::fclose(stat);
    return read && state == 'S';
}

// A failed read after a byte-order mark cut short is no failure of the reading: there is no
// number, and no error to report; after the whole mark it is the read error it was.
TEST(DescriptorReads, FailAfterAMarkCutShortAsNoNumber)
{
    for (const std::string_view cut_short : {"\xef", "\xef\xbb", "\xff", "\xfe"}) {
        const int fd = failing_input(cut_short);
        Input input(fd);
        float value = 0;
        EXPECT_EQ(console::read_float(input, value).status, ReadStatus::no_number)
            << shown(std::string(cut_short));
        EXPECT_FALSE(input.failed());
        close(fd);
    }
    const int fd = failing_input("\xef\xbb\xbf");
    Input input(fd);
    std::int32_t whole = 0;
    const console::Reading read = console::read_whole_number(input, whole);
    close(fd);
    EXPECT_EQ(read.status, ReadStatus::read_error);
    EXPECT_EQ(read.error, EIO);
    EXPECT_TRUE(input.failed());
    EXPECT_EQ(input.error(), EIO);
}

// The end of the input stays the end: after a terminal's end of file (Ctrl-D at the start of a
// line), standard input is not read again, and the line typed after it is not taken.
TEST(DescriptorReads, EndStaysTheEndOnATerminal)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // As the programs have it: the terminal is standard input.
    const int saved = dup(0);
    ASSERT_EQ(dup2(terminal, 0), 0);
    ASSERT_EQ(write(master, "\x04", 1), 1);
    Input input(0);
    const int first = input.next();
    ASSERT_EQ(write(master, "7\n", 2), 2);
    const int second = input.next();
    dup2(saved, 0);
    for (int fd : {saved, terminal, master})
        close(fd);
    EXPECT_EQ(first, Input::end);
    EXPECT_EQ(second, Input::end);
    EXPECT_FALSE(input.failed());
}

// A read interrupted by a signal handled without SA_RESTART is read again: the number that
// comes after it is the number.
TEST(DescriptorReads, GoOnAfterAnInterruption)
{
    struct sigaction action = {}, before;
    action.sa_handler = interrupt;
    sigaction(SIGUSR1, &action, &before);
    Descriptor pair;
    float value = 0;
    console::Reading read{ReadStatus::no_number};
    std::atomic<pid_t> thread{0};
    std::thread reader([&] {
        thread = gettid();
        Input input(pair.reading());
        read = console::read_float(input, value);
    });
    // Once the reader sleeps in its read, the signal interrupts it; then the number comes.
    for (int i = 0; i < 2000 && !(thread && sleeping(thread)); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(sleeping(thread));
    pthread_kill(reader.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(50ms);
    pair.write_and_close("42\n", 3);
    reader.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(read.status, ReadStatus::ok);
    EXPECT_EQ(value, 42);
}

// A descriptor left non-blocking by a program before this one (its flags are shared): the
// reading waits until the number comes, from a pipe, a socket and a terminal alike, and leaves
// the flags as they were.
TEST(DescriptorReads, WaitOnADescriptorLeftNonBlocking)
{
    for (const std::string_view kind : {"pipe", "socket", "terminal"}) {
        int reading = -1, writing = -1;
        if (kind == "terminal") {
            writing = posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(writing, 0);
            ASSERT_EQ(grantpt(writing), 0);
            ASSERT_EQ(unlockpt(writing), 0);
            reading = open(ptsname(writing), O_RDWR | O_NOCTTY);
        } else {
            int ends[2];
            ASSERT_EQ(kind == "pipe" ? pipe(ends) : socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
            reading = ends[0];
            writing = ends[1];
        }
        ASSERT_GE(reading, 0);
        const int flags = fcntl(reading, F_GETFL) | O_NONBLOCK;
        ASSERT_EQ(fcntl(reading, F_SETFL, flags), 0);
        float value = 0;
        console::Reading read{ReadStatus::no_number};
        std::atomic<pid_t> thread{0};
        std::atomic<bool> done{false};
        std::thread reader([&] {
            thread = gettid();
            Input input(reading);
            read = console::read_float(input, value);
            done = true;
        });
        // Once the reader waits, the number comes.
        for (int i = 0; i < 2000 && !done && !(thread && sleeping(thread)); ++i)
            std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(done) << kind << ": the reading did not wait";
        EXPECT_EQ(write(writing, "37\n", 3), 3);
        reader.join();
        EXPECT_EQ(read.status, ReadStatus::ok) << kind << ", error " << read.error;
        EXPECT_EQ(value, 37) << kind;
        EXPECT_EQ(fcntl(reading, F_GETFL), flags) << kind;
        close(reading);
        close(writing);
    }
}

// The same interruption where the number runs to the end of the input: the read after it
// finds the end, and the reading ends there with the number, errno still EINTR from before.
TEST(DescriptorReads, EndAfterAnInterruption)
{
    struct sigaction action = {}, before;
    action.sa_handler = interrupt;
    sigaction(SIGUSR1, &action, &before);
    Descriptor pair;
    float value = 0;
    console::Reading read{ReadStatus::no_number};
    std::atomic<pid_t> thread{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        thread = gettid();
        Input input(pair.reading());
        read = console::read_float(input, value);
        done = true;
    });
    for (int i = 0; i < 2000 && !(thread && sleeping(thread)); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(sleeping(thread));
    pthread_kill(reader.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(50ms);
    pair.write_and_close("42", 2);
    // A reader that takes the end for an interruption reads for ever: said, and then ended.
    for (int i = 0; i < 2000 && !done; ++i)
        std::this_thread::sleep_for(5ms);
    if (!done) {
        ADD_FAILURE() << "the reading goes on after the end of the input";
        std::_Exit(1);
    }
    reader.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(read.status, ReadStatus::ok);
    EXPECT_EQ(value, 42);
}

// A midpoint between two floats written with more digits than are kept (200), the rest
// zeros: 100 + 2^-18 lies halfway between 100 and the float above it, and goes to the even
// one, 100; any nonzero digit beyond the kept ones, even after zeros, puts it above halfway.
TEST(ReadFloat, MidpointWithMoreDigitsThanAreKept)
{
    const std::string midpoint = "100.000003814697265625";  // 21 significant digits
    const float above = std::nextafter(100.0f, 200.0f);
    const struct {
        std::string text;
        float value;
    } cases[] = {
        {midpoint + std::string(200, '0'), 100},
        {midpoint + std::string(199, '0') + "1", above},
        // The 201st significant digit is the 1, and zeros follow it.
        {midpoint + std::string(179, '0') + "1" + std::string(50, '0'), above},
        {midpoint + std::string(178, '0') + "1" + std::string(50, '0'), above},
    };
    for (const auto& c : cases) {
        Input input(c.text);
        float value = 0;
        ASSERT_EQ(console::read_float(input, value).status, ReadStatus::ok);
        EXPECT_EQ(value, c.value) << c.text.size() << " characters";
        EXPECT_EQ(input.taken(), c.text.size());
    }
}

// The same, decided by the 201st significant digit where it comes alone, one character at a
// time: in UTF-16 every digit does, and in 8-bit text the first one after a block's end.
// 8589935104 lies halfway between the floats 2^33 and 2^33 + 1024, and would go to the even one,
// 2^33; the 1 after 190 zeros puts it above.
TEST(ReadFloat, MidpointDecidedByADigitThatComesAlone)
{
    const std::string digits = "8589935104." + std::string(190, '0') + "1";
    const float above = 8589935616.0f;
    std::string utf16 = "\xff\xfe";
    for (const char c : digits)
        utf16 += {c, '\0'};
    Input in_utf16(utf16);
    float value = 0;
    ASSERT_EQ(console::read_float(in_utf16, value).status, ReadStatus::ok);
    EXPECT_EQ(value, above) << "UTF-16";
    EXPECT_EQ(in_utf16.taken(), utf16.size());

    // The first block, 4,096 bytes, ends right before the 1.
    const std::string text = std::string(4096 - (digits.size() - 1), ' ') + digits + "\n";
    Descriptor pair;
    pair.write_and_close(text, text.size());
    Input from_pipe(pair.reading());
    value = 0;
    ASSERT_EQ(console::read_float(from_pipe, value).status, ReadStatus::ok);
    EXPECT_EQ(value, above) << "the 1 first in its block";
    EXPECT_EQ(from_pipe.taken(), text.size() - 1);
}

// A byte-order mark cut short ends the input: a caller that reads again after the reading
// gets the end, not the bytes after the mark, from a text and from a descriptor that gives
// one byte for each read alike. Cut short by any byte but the mark's next, one below it or
// above it too.
TEST(Input, EndsForGoodAfterAMarkCutShort)
{
    for (const std::string_view cut_short :
         {"\xef", "\xef\xbb", "\xff", "\xfe", "\xef\xba", "\xef\xbc", "\xef\xbb\xbe",
          "\xef\xbb\xc0", "\xff\xfd", "\xff\xff", "\xfe\xfe"}) {
        const std::string text = std::string(cut_short) + "37";
        Input in_memory(text);
        Descriptor pair(SOCK_SEQPACKET);
        pair.write_and_close(text, 1);
        Input from_descriptor(pair.reading());
        for (Input* input : {&in_memory, &from_descriptor}) {
            float value = 0;
            EXPECT_EQ(console::read_float(*input, value).status, ReadStatus::no_number)
                << shown(text);
            EXPECT_EQ(input->next(), Input::end) << shown(text);
            EXPECT_EQ(input->next(), Input::end) << shown(text);
            std::int32_t whole = 0;
            EXPECT_EQ(console::read_whole_number(*input, whole).status, ReadStatus::no_number);
        }
    }
}

}  // namespace
