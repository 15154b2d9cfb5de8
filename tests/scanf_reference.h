// What glibc's sscanf takes of a text for "%f" and for "%d", beside what the reading takes of
// it: empty where the two agree, else what differs. The reference of the reading's unit tests
// and of its fuzz target; it runs only where the C library is glibc.
#pragma once

#include "number_reader.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace reference {

// Texts the two cannot be compared on: sscanf stops at a NUL, where the reading goes on, and
// the reading alone takes a byte-order mark at the start.
inline bool comparable(std::string_view text)
{
    return text.find('\0') == std::string_view::npos && !text.starts_with("\xef\xbb\xbf") &&
           !text.starts_with("\xff\xfe") && !text.starts_with("\xfe\xff");
}

inline std::string taken_difference(std::size_t taken, int expected)
{
    if (taken == static_cast<std::size_t>(expected))
        return "";
    return "took " + std::to_string(taken) + " bytes, sscanf " + std::to_string(expected);
}

inline std::string exact(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

inline std::string float_difference(const std::string& text)
{
    if (!comparable(text))
        return "";
    float expected = 0;
    int taken = 0;
    const bool number = std::sscanf(text.c_str(), "%f%n", &expected, &taken) == 1;
    console::Input input(text);
    float value = 0;
    const console::Reading read = console::read_float(input, value);
    if (!number)
        return read.status == console::ReadStatus::no_number ? "" : "read a float sscanf does not";
    if (read.status != console::ReadStatus::ok)
        return "no float where sscanf reads one";
    if (std::bit_cast<std::uint32_t>(value) != std::bit_cast<std::uint32_t>(expected))
        return "float " + exact(value) + ", sscanf " + exact(expected);
    return taken_difference(input.taken(), taken);
}

// A number beyond the 32-bit range is out of range for the reading, where glibc's "%d" gives
// whatever it makes of it: there only the bytes taken are compared.
inline std::string whole_number_difference(const std::string& text)
{
    if (!comparable(text))
        return "";
    int expected = 0;
    long long wide = 0;
    int taken = 0;
    const bool number = std::sscanf(text.c_str(), "%d%n", &expected, &taken) == 1;
    std::sscanf(text.c_str(), "%lld", &wide);
    console::Input input(text);
    std::int32_t value = 0;
    const console::Reading read = console::read_whole_number(input, value);
    if (!number)
        return read.status == console::ReadStatus::no_number
                   ? ""
                   : "read a whole number sscanf does not";
    const bool in_range = wide >= INT_MIN && wide <= INT_MAX;
    if (read.status != (in_range ? console::ReadStatus::ok : console::ReadStatus::out_of_range))
        return "status " + std::to_string(static_cast<int>(read.status)) + " for " +
               std::to_string(wide);
    if (in_range && value != expected)
        return "whole number " + std::to_string(value) + ", sscanf " + std::to_string(expected);
    return taken_difference(input.taken(), taken);
}

}  // namespace reference
