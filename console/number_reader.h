// The reading of one number from a stream of bytes, by the project's own rule, the same on
// every C library and platform: its status, the value's bits and the bytes it takes. It reads
// as C's scanf reads "%f" and "%d" in the C locale where C libraries agree, and settles the
// forms where they, or glibc's own versions, do not.
//
// The text. A byte-order mark at the very start says how it is written (Input, below):
// UTF-8's is read past, UTF-16's makes each two bytes one character. Without one, every byte
// is a character. A mark anywhere else, or cut short (EF, EF BB, FF, FE and then anything but
// the rest of the mark), is no number. NUL is a character like any other that is not part of a
// number: it ends one, or there is none (UTF-16 without a mark: "3\0" "7\0" reads 3).
//
// Both readings: white space (space, \t, \n, \v, \f, \r) before the number is read past, then
// an optional sign, + or -. The number ends at the first character that cannot continue it,
// which is given back, not taken. Where there is no number, the character that shows it is
// given back too ("x" takes 0 bytes, "+x" 1). A descriptor is read in blocks of up to 4,096
// bytes (a terminal gives one line a read): the bytes after the number in its last block are
// read from the descriptor but not taken, and are gone from it; no block after it is read. A
// descriptor left non-blocking (by a program before this one: its flags are shared, and are
// not changed here) is waited on until it has input, as a blocking one waits in its read.
//
// "%f" (read_float):
// - decimal digits, at least one, with at most one point ("37", "36.6", "5.", ".5"), then an
//   optional exponent: e or E, an optional sign, decimal digits;
// - after 0x or 0X, hex digits with at most one point, then an optional binary exponent: p or
//   P, an optional sign, decimal digits ("0x1.8p1" is 3);
// - an exponent's mark, with its sign, and no digit after it is taken and adds nothing: "1e"
//   reads 1 from 2 bytes, "1e+x" 1 from 3, "0x1p-" 1 from 5. A mark before any digit ends the
//   number (".e3" and "0xp1" are no number);
// - "0x" and a point without any digit is 0, signed ("0x." reads 0 from 3 bytes, "-0x.p1" -0
//   from 4); "0x" alone, a point alone, or a sign alone is no number;
// - "inf" or "infinity", in any case, is infinity; "infin" without the rest is no number;
// - "nan", in any case, is a quiet NaN with the sign given; what follows it is not taken, a
//   parenthesis included ("nan(12" and "nan(abc)" read NaN from 3 bytes);
// - the value is the number's exact value, whatever its count of digits or its exponent,
//   rounded once to the nearest float, ties to even: subnormals below 2^-126, zero up to half
//   the least of them, infinity from halfway between the largest float and 2^128; zero and
//   both of those keep the number's sign ("-0" is -0, "-1e-50" is -0).
//
// "%d" (read_whole_number): decimal digits, at least one; the value must lie in the 32-bit
// range, else it is out_of_range (the digits are all taken).
//
// Reads that fail: a failure before any character but white space, or right after a whole
// byte-order mark, is a read_error; once another character has been taken (a sign, a digit,
// a mark cut short), the failure ends the input there as its end does: the number read so
// far, or no number.
#pragma once

#include "console.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// The characters of the input, one at a time, from a descriptor in blocks or from a text in
// memory. A byte-order mark at the very start says how the text is written: UTF-8's (EF BB BF)
// is read past; UTF-16's, little-endian (FF FE) or big-endian (FE FF), makes each two bytes
// that follow one character, given as its ASCII byte where it is one and as `other` where it
// is not. Without a mark every byte is a character, as in ASCII and UTF-8 text. A mark that
// begins and does not go on as one ends the input there. A block is one read of up to 4,096
// bytes (buffer_), made when the one before is used up.
class Input {
public:
    static constexpr int end = -1;
    // A UTF-16 character beyond ASCII, which is neither white space nor part of a number.
    static constexpr int other = 0x100;

    explicit Input(int descriptor) : descriptor_(descriptor) {}
    explicit Input(std::string_view text);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The next character, or end at the end of the input or when it cannot be read.
    int next();
    // Gives back the character next() returned last, which then comes again; nothing for end.
    void give_back(int c);
    // Takes the decimal digits, or the hex digits, that follow, as far as the block already read
    // holds them, and returns them; what follows comes from next(), which reads on. Empty in
    // UTF-16, or where a character was given back. The last digit taken counts as the one
    // next() returned last. A long run of decimal digits is taken many bytes a step.
    std::string_view decimal_digits();
    std::string_view hex_digits();
    // Whether a read failed, and its errno (0 where the C runtime does not say why), as a
    // Reading has them.
    bool failed() const { return failed_; }
    int error() const { return error_; }
    // How many bytes have been taken and not given back, a byte-order mark included.
    std::size_t taken() const { return taken_; }

private:
    enum class Form { unknown, bytes, utf16_little_endian, utf16_big_endian };

    // The next byte of the input itself, or end.
    int byte();
    // Reads the byte-order mark, if there is one, and returns the first character after it.
    int first_character();
    // The character of the UTF-16 unit that begins with first, or end where it is cut short.
    int utf16_character(int first);
    // Takes the run of digits from at_ to end, as decimal_digits() and hex_digits() say.
    std::string_view take_run(const unsigned char* end);
    void finish_input()
    {
        at_ = end_;
        descriptor_ = -1;
    }

    int descriptor_ = -1;
    bool failed_ = false;
    int error_ = 0;
    Form form_ = Form::unknown;
    std::size_t taken_ = 0;
    int last_ = end;  // the character next() returned last, and its bytes
    int last_size_ = 0;
    bool given_back_ = false;
    const unsigned char* at_ = nullptr;
    const unsigned char* end_ = nullptr;
    unsigned char buffer_[4096];
};

// The readings themselves, on any input. A read that fails before any character of the number
// is a read_error; once one has been taken, it ends the number as the end of the input does.
Reading read_float(Input& input, float& value);
Reading read_whole_number(Input& input, std::int32_t& value);

}  // namespace console
