// The reading of one number from a stream of bytes, the same on every C library: what glibc's
// scanf takes for "%f" and for "%d", byte for byte, with the value it gives.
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
// begins and does not go on as one ends the input there.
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
    // The errno of a read that failed (0 where the C runtime does not say why), or -1.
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
    void finish_input()
    {
        at_ = end_;
        descriptor_ = -1;
    }

    int descriptor_ = -1;
    int error_ = -1;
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
