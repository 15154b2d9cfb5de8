#include "number_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fast_float/fast_float.h>
#include <limits>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace console {

Input::Input(std::string_view text)
    : at_(reinterpret_cast<const unsigned char*>(text.data())), end_(at_ + text.size())
{
}

int Input::byte()
{
    while (at_ == end_) {
        if (descriptor_ < 0)
            return end;
#ifdef _WIN32
        const int got = _read(descriptor_, buffer_, sizeof buffer_);
#else
        const ssize_t got = read(descriptor_, buffer_, sizeof buffer_);
#endif
        if (got < 0 && errno == EINTR)
            continue;
#ifndef _WIN32
        // A descriptor left non-blocking: wait until it has input, whatever it is (a terminal,
        // a pipe, a socket), and read again. Its flags stay as they are: other processes share
        // them.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready = {descriptor_, POLLIN, 0};
            if (poll(&ready, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
#endif
        if (got <= 0) {
            // The end stays the end: a terminal's next line is not read after it.
            descriptor_ = -1;
            if (got < 0) {
                failed_ = true;
                error_ = errno;
            }
            return end;
        }
        at_ = buffer_;
        end_ = buffer_ + got;
    }
    ++taken_;
    return *at_++;
}

int Input::first_character()
{
    form_ = Form::bytes;
    const int first = byte();
    if (first == 0xef) {
        if (byte() == 0xbb && byte() == 0xbf)
            return byte();
    } else if (first == 0xff) {
        if (byte() == 0xfe) {
            form_ = Form::utf16_little_endian;
            return utf16_character(byte());
        }
    } else if (first == 0xfe) {
        if (byte() == 0xff) {
            form_ = Form::utf16_big_endian;
            return utf16_character(byte());
        }
    } else {
        return first;
    }
    // A mark cut short holds no number, whatever a read that failed after it said.
    failed_ = false;
    error_ = 0;
    finish_input();
    return end;
}

int Input::utf16_character(int first)
{
    if (first == end)
        return end;
    const int second = byte();
    if (second == end) {
        --taken_;  // the half of a character is not taken
        return end;
    }
    last_size_ = 2;
    const int unit = form_ == Form::utf16_little_endian ? first | second << 8 : first << 8 | second;
    return unit < 0x80 ? unit : other;
}

int Input::next()
{
    if (given_back_) {
        given_back_ = false;
        taken_ += last_size_;
        return last_;
    }
    last_size_ = 1;
    if (form_ == Form::unknown)
        last_ = first_character();
    else if (form_ == Form::bytes)
        last_ = byte();
    else
        last_ = utf16_character(byte());
    return last_;
}

void Input::give_back(int c)
{
    if (c == end)
        return;
    given_back_ = true;
    taken_ -= last_size_;
}

namespace {

// The C locale's classes, whatever locale the process has.
bool is_space(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

int lower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool is_hex_digit(int c)
{
    return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// Nothing but white space before the end of the input: either it holds no number, or it could
// not be read. A read that fails once a character of the number has been taken only ends the
// number there.
Reading nothing_read(const Input& input)
{
    if (input.failed())
        return {ReadStatus::read_error, input.error()};
    return {ReadStatus::no_number};
}

constexpr Reading no_number{ReadStatus::no_number};

// Reads past white space; returns the first character after it.
int first_after_space(Input& input)
{
    int c = input.next();
    while (is_space(c))
        c = input.next();
    return c;
}

// Reads the rest of a word whose first letter has been read, in either case; false at the
// first letter that differs, which is given back.
bool rest_of_word(Input& input, const char* rest)
{
    for (; *rest; ++rest) {
        const int c = input.next();
        if (lower(c) != *rest) {
            input.give_back(c);
            return false;
        }
    }
    return true;
}

// Writes n in decimal, with its sign, and returns the end of what it wrote.
char* write_decimal(char* at, long long n)
{
    if (n < 0)
        *at++ = '-';
    char reversed[24];
    int count = 0;
    unsigned long long rest = n < 0 ? 0 - static_cast<unsigned long long>(n) : n;
    do {
        reversed[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    while (count > 0)
        *at++ = reversed[--count];
    return at;
}

// Eight bytes of the text as one word, in the order the platform keeps a word's bytes. The
// tests on it below treat every byte alike, so that order does not change what they say.
std::uint64_t eight_bytes(const unsigned char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr std::uint64_t in_each_byte(std::uint64_t byte)
{
    return byte * 0x0101010101010101;
}

// Whether any of the eight bytes is not a decimal digit (0x30 to 0x39), as the high bit of its
// byte or of the one after it. A digit xor 0x30 is 0 to 9, which 0x76 added leaves below 0x80;
// any other byte below 0x80 it takes to 0x80 or above, and one from 0x80 up has the bit itself.
// A sum carries into the next byte only out of a byte that is no digit. So the word is all
// digits exactly when the result is 0, whatever the order of its bytes.
std::uint64_t not_all_digits(std::uint64_t word)
{
    const std::uint64_t offset = word ^ in_each_byte('0');
    return ((offset + in_each_byte(0x76)) | offset) & in_each_byte(0x80);
}

// Whether the 256 bytes from at are all decimal digits: whether the greatest of them less '0',
// in an unsigned byte, is at most 9. Compilers take it 16 or 32 bytes an instruction where the
// processor has vector registers.
bool digits_256(const unsigned char* at)
{
    unsigned char most = 0;
    for (int i = 0; i < 256; ++i)
        most = std::max(most, static_cast<unsigned char>(at[i] - '0'));
    return most <= 9;
}

// The end of the run of decimal digits from at: 256 bytes a step while the run is that long,
// and where fewer are left before the end, the last 256 of the run so far and those at once;
// then eight bytes a step in a word, then a byte a step.
const unsigned char* end_of_digits(const unsigned char* at, const unsigned char* end)
{
    const unsigned char* const first = at;
    while (end - at >= 256 && digits_256(at))
        at += 256;
    if (end - at < 256 && end - first >= 256 && digits_256(end - 256))
        return end;
    while (end - at >= 8 && not_all_digits(eight_bytes(at)) == 0)
        at += 8;
    while (at != end && *at >= '0' && *at <= '9')
        ++at;
    return at;
}

// Whether the 256 bytes from at are all '0', as digits_256 tests.
bool zeros_256(const unsigned char* at)
{
    unsigned char others = 0;
    for (int i = 0; i < 256; ++i)
        others |= static_cast<unsigned char>(at[i] ^ '0');
    return others == 0;
}

// How many of the digits at the start of run are zeros, in the steps end_of_digits takes.
std::size_t leading_zeros(std::string_view run)
{
    const auto* const first = reinterpret_cast<const unsigned char*>(run.data());
    const unsigned char* at = first;
    const unsigned char* const end = first + run.size();
    while (end - at >= 256 && zeros_256(at))
        at += 256;
    if (end - at < 256 && end - first >= 256 && zeros_256(end - 256))
        return run.size();
    while (end - at >= 8 && eight_bytes(at) == in_each_byte('0'))
        at += 8;
    while (at != end && *at == '0')
        ++at;
    return static_cast<std::size_t>(at - first);
}

int digit_value(int c)
{
    return is_digit(c) ? c - '0' : lower(c) - 'a' + 10;
}

// The float nearest to magnitude * 2^exponent, ties to even, where the true value lies
// strictly between that and (magnitude + 1) * 2^exponent when beyond is set: subnormals below
// 2^-126, zero up to half the least of them, infinity from the largest float's midpoint with
// the next power of two up. The sign is the caller's, and magnitude is not zero: its first
// digit is the first nonzero one.
float round_binary(std::uint64_t magnitude, bool beyond, long long exponent)
{
    const int top = static_cast<int>(std::bit_width(magnitude)) - 1;
    // The place of the float's last bit: 24 bits of significand, or the least subnormal's.
    const long long last = std::max(top + exponent - 23, -149LL);
    const long long dropped = last - exponent;  // the bits of magnitude below that place
    std::uint64_t kept = 0;
    if (dropped <= 0) {
        kept = magnitude << -dropped;  // fewer than 24 bits in all: nothing is lost
    } else if (dropped <= 64) {
        kept = magnitude >> (dropped - 1) >> 1;
        const std::uint64_t rest = magnitude & (~std::uint64_t{0} >> (64 - dropped));
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        if (rest > half || (rest == half && (beyond || kept & 1)))
            ++kept;
    }
    // Below 2^-126, last is -149 and kept is the subnormal's bits; above, kept holds the
    // hidden bit, which adds one to the exponent's field. A carry out of the significand
    // moves into the exponent's field as it should, up to infinity's bits.
    const long long bits = ((last + 149) << 23) + static_cast<long long>(kept);
    if (bits >= 0x7f800000)
        return std::numeric_limits<float>::infinity();
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

// The digits of a number, whatever their count: the first kept_digits significant ones, then
// one more nonzero digit where any nonzero digit follows them, which rounds as they do; and
// the exponent that puts the point in its place.
class NumberText {
public:
    explicit NumberText(bool hex) : hex_(hex) {}

    void add_digit(int c, bool after_point)
    {
        if (count_ == 0 && c == '0') {
            scale_ -= after_point;
            return;
        }
        if (count_ < kept_digits) {
            digits_[count_++] = static_cast<char>(c);
            scale_ -= after_point;
        } else {
            beyond_ = beyond_ || c != '0';
            scale_ += !after_point;
        }
    }

    // A run of digits, as add_digit takes them one by one. Past the digits kept, only whether
    // one is nonzero counts, and how many come before the point.
    void add_digits(std::string_view run, bool after_point)
    {
        if (count_ == 0) {
            const std::size_t zeros = leading_zeros(run);
            if (after_point)
                scale_ -= static_cast<long long>(zeros);
            run.remove_prefix(zeros);
        }
        for (; !run.empty() && count_ < kept_digits; run.remove_prefix(1))
            add_digit(run.front(), after_point);
        beyond_ = beyond_ || leading_zeros(run) != run.size();
        if (!after_point)
            scale_ += static_cast<long long>(run.size());
    }

    void add_exponent_digit(int c)
    {
        // Exact up to 17 digits, where it stops growing: a run of digits long enough to bring
        // a larger exponent back into a float's range would not fit in any memory.
        if (exponent_ < exponent_limit)
            exponent_ = exponent_ * 10 + (c - '0');
    }
    void set_exponent_negative() { exponent_negative_ = true; }

    float value(bool negative) const
    {
        const float magnitude = count_ == 0 ? 0.0f : hex_ ? hex_magnitude() : decimal_magnitude();
        return negative ? -magnitude : magnitude;
    }

private:
    // More than a float's midpoint between two neighbours can have: the digits kept decide
    // every rounding.
    static constexpr int kept_digits = 200;
    static constexpr long long exponent_limit = 100000000000000000;
    // With at most kept_digits + 1 digits, an exponent beyond this either way gives infinity
    // or zero all the same, so the one used is bounded here.
    static constexpr long long used_limit = 1000000000;

    // The exponent of the last digit kept: of 10 for a decimal number, of 2 for a hex one,
    // whose digit is four binary places and whose exponent is binary.
    long long exponent(long long scale) const
    {
        const long long written = exponent_negative_ ? -exponent_ : exponent_;
        return std::clamp(written + (hex_ ? 4 * scale : scale), -used_limit, used_limit);
    }

    // The first 16 hex digits make 64 bits, far more than a float's 24 and its rounding bit;
    // any nonzero digit after them only says that the value lies beyond them.
    float hex_magnitude() const
    {
        const int used = std::min(count_, 16);
        std::uint64_t magnitude = 0;
        for (int i = 0; i < used; ++i)
            magnitude = magnitude << 4 | static_cast<std::uint64_t>(digit_value(digits_[i]));
        bool beyond = beyond_;
        for (int i = used; i < count_; ++i)
            beyond = beyond || digits_[i] != '0';
        return round_binary(magnitude, beyond, exponent(scale_ + count_ - used));
    }

    // fast_float rounds the decimal digits and their exponent exactly, for any count of
    // digits, in whole-number arithmetic but for steps that are exact in any rounding mode.
    float decimal_magnitude() const
    {
        char text[kept_digits + 40];
        char* at = std::copy(digits_, digits_ + count_, text);
        long long scale = scale_;
        if (beyond_) {
            *at++ = '1';
            --scale;
        }
        *at++ = 'e';
        at = write_decimal(at, exponent(scale));
        // fast_float writes the value of any text written here; it starts as zero only so that
        // nothing unwritten could ever be read.
        float magnitude = 0;
        fast_float::from_chars(text, at, magnitude);
        return magnitude;
    }

    bool hex_;
    char digits_[kept_digits];
    int count_ = 0;
    bool beyond_ = false;
    long long scale_ = 0;  // the power of the base by which the kept digits are multiplied
    long long exponent_ = 0;
    bool exponent_negative_ = false;
};

// The magnitude of a whole number's digits, whatever their count: exact up to one past
// INT32_MAX, enough for INT32_MIN, and beyond that bound only more than it, so that any number
// of digits can follow: once past the bound the number is out of range, whatever digits come
// after. Any bound from 2^31 to (INT64_MAX - 9) / 10 would do the same. Below 2^31 a longer
// number can stop in range: with a tenth of it, 2147483650 would read as 214748365. Above
// (INT64_MAX - 9) / 10 the next digit can overflow.
class WholeNumber {
public:
    static constexpr std::int64_t limit =
        std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

    void add_digit(int c)
    {
        if (magnitude_ <= limit)
            magnitude_ = magnitude_ * 10 + (c - '0');
    }

    // A run of digits, as add_digit takes them one by one. Leading zeros add nothing; more than
    // ten digits after them make at least 10^10, past the bound.
    void add_digits(std::string_view run)
    {
        if (magnitude_ == 0)
            run.remove_prefix(leading_zeros(run));
        if (run.size() > 10) {
            magnitude_ = limit + 1;
            return;
        }
        for (const char d : run)
            add_digit(d);
    }

    std::int64_t magnitude() const { return magnitude_; }

private:
    std::int64_t magnitude_ = 0;
};

}  // namespace

std::string_view Input::decimal_digits()
{
    if (form_ != Form::bytes || given_back_)
        return {};
    return take_run(end_of_digits(at_, end_));
}

std::string_view Input::hex_digits()
{
    if (form_ != Form::bytes || given_back_)
        return {};
    const unsigned char* at = at_;
    while (at != end_ && is_hex_digit(*at))
        ++at;
    return take_run(at);
}

std::string_view Input::take_run(const unsigned char* end)
{
    const unsigned char* const first = at_;
    at_ = end;
    const auto count = static_cast<std::size_t>(end - first);
    if (count > 0) {
        taken_ += count;
        last_ = end[-1];
    }
    return {reinterpret_cast<const char*>(first), count};
}

// "%f", as number_reader.h says: an optional sign; "nan", "inf" or "infinity" in any case; or
// digits with at most one point, decimal or after 0x hexadecimal, and an exponent (e, or p
// after 0x) whose digits may be missing ("1e" reads 1). The first character that cannot
// continue the number is given back. A NaN keeps its sign.
Reading read_float(Input& input, float& value)
{
    int c = first_after_space(input);
    if (c == Input::end)
        return nothing_read(input);
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = input.next();

    if (lower(c) == 'n') {
        if (!rest_of_word(input, "an"))
            return no_number;
        // Negation changes only the sign bit, of a NaN too.
        value = negative ? -std::numeric_limits<float>::quiet_NaN()
                         : std::numeric_limits<float>::quiet_NaN();
        return {ReadStatus::ok};
    }
    if (lower(c) == 'i') {
        if (!rest_of_word(input, "nf"))
            return no_number;
        c = input.next();
        if (lower(c) == 'i') {
            if (!rest_of_word(input, "nity"))
                return no_number;
        } else {
            input.give_back(c);
        }
        value = negative ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
        return {ReadStatus::ok};
    }

    bool hex = false;
    bool digits = false;  // a digit of the number itself: 0x is not one
    if (c == '0') {
        c = input.next();
        if (lower(c) == 'x') {
            hex = true;
            c = input.next();
        } else {
            digits = true;
        }
    }
    NumberText number(hex);
    const int exponent_mark = hex ? int{'p'} : int{'e'};
    bool point = false, exponent = false, exponent_sign_allowed = false;
    for (;; c = input.next()) {
        const bool sign_allowed = exponent_sign_allowed;
        exponent_sign_allowed = false;
        if (exponent && is_digit(c)) {
            number.add_exponent_digit(c);
            for (const char d : input.decimal_digits())
                number.add_exponent_digit(d);
        } else if (!exponent && (hex ? is_hex_digit(c) : is_digit(c))) {
            number.add_digit(c, point);
            number.add_digits(hex ? input.hex_digits() : input.decimal_digits(), point);
            digits = true;
        } else if (sign_allowed && (c == '-' || c == '+')) {
            if (c == '-')
                number.set_exponent_negative();
        } else if (digits && !exponent && lower(c) == exponent_mark) {
            exponent = exponent_sign_allowed = true;
        } else if (!point && !exponent && c == '.') {
            point = true;
        } else {
            input.give_back(c);
            break;
        }
    }
    // 0x. reads as zero, but 0x alone, like a lone point, is no number.
    if (!digits && !(hex && point))
        return no_number;
    value = number.value(negative);
    return {ReadStatus::ok};
}

// "%d": white space, an optional sign, then digits up to the first character that cannot
// continue the number, which is given back.
Reading read_whole_number(Input& input, std::int32_t& value)
{
    int c = first_after_space(input);
    const bool negative = c == '-';
    if (c == Input::end)
        return nothing_read(input);
    if (c == '+' || c == '-')
        c = input.next();
    if (!is_digit(c)) {
        input.give_back(c);
        return no_number;
    }

    WholeNumber number;
    for (; is_digit(c); c = input.next()) {
        number.add_digit(c);
        number.add_digits(input.decimal_digits());
    }
    input.give_back(c);

    const std::int64_t magnitude = number.magnitude();
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < std::numeric_limits<std::int32_t>::min() ||
        signed_value > std::numeric_limits<std::int32_t>::max())
        return {ReadStatus::out_of_range};
    value = static_cast<std::int32_t>(signed_value);
    return {ReadStatus::ok};
}

namespace {

// Standard input, once the prompt is out. On Windows it is read in binary: the C runtime's
// text mode would drop a CR before an LF and end the input at a Ctrl-Z (1A) inside UTF-16's
// two-byte units too. In 8-bit text the reading is the same as in text mode: CR and LF are
// both white space, and a Ctrl-Z, which neither begins nor continues a number, ends it there.
int standard_input()
{
    std::fflush(stdout);
#ifdef _WIN32
    _setmode(0, _O_BINARY);
#endif
    return 0;
}

}  // namespace

Reading read_number(float& value)
{
    Input input(standard_input());
    return read_float(input, value);
}

Reading read_number(std::int32_t& value)
{
    Input input(standard_input());
    return read_whole_number(input, value);
}

}  // namespace console
