// The reading of one number from a stream of bytes, the same on every C library: what glibc's
// scanf takes for "%f" and for "%d", byte for byte, with the value it gives.
#pragma once

#include "console.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// Bytes read one at a time, from a descriptor in blocks, or from a text in memory.
class Input {
public:
    static constexpr int end = -1;

    explicit Input(int descriptor) : descriptor_(descriptor) {}
    explicit Input(std::string_view text);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The next byte, or end at the end of the input or when it cannot be read.
    int next();
    // Gives back the byte next() returned last, which then comes again; nothing for end.
    void give_back(int byte);
    // The errno of a read that failed (0 where the C runtime does not say why), or -1.
    int error() const { return error_; }
    // How many bytes have been taken and not given back.
    std::size_t taken() const { return taken_; }

private:
    int descriptor_ = -1;
    int error_ = -1;
    std::size_t taken_ = 0;
    const unsigned char* at_ = nullptr;
    const unsigned char* end_ = nullptr;
    unsigned char buffer_[4096];
};

// The readings themselves, on any input. A UTF-8 byte-order mark at the start of the input is
// read past.
Reading read_float(Input& input, float& value);
Reading read_whole_number(Input& input, std::int32_t& value);

}  // namespace console
