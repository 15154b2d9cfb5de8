// The reading of a text beside its reference, glibc's sscanf("%f") and sscanf("%d"): empty
// where the two agree, else what differs. Where glibc's versions read a form differently, the
// reading keeps its own rule (number_reader.h), and the reference is glibc's reading of a text
// that every version reads alike and that gives the rule's value. The reference of the
// reading's unit tests and of its fuzz target; it runs only where the C library is glibc.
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

// The forms of "%f" that glibc's versions read differently, each found in the text itself.
// An exponent's mark, with or without its sign, and no digit after it: 2.36 and 2.41 take
// them and read the number before them ("1e" reads 1 from 2 bytes), 2.43 reads no number.
// "0x" with a point and no digit: 0 from 3 bytes in 2.36 and 2.41, no number in 2.43. "nan"
// then "(": 2.36 reads NaN from 3 bytes; 2.41 and 2.43 take "nan(...)" to its ")" where the
// characters between are letters, digits and '_', and otherwise read no number.
struct Disputed {
    enum Kind { none, exponent_without_digits, hex_point_without_digits, nan_then_parenthesis };
    Kind kind = none;
    std::string reference;  // what every version reads alike, with the value of the rule
    std::size_t taken = 0;  // what the rule takes
};

inline Disputed disputed(const std::string& text)
{
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    const auto at = [&](std::size_t i) { return i < text.size() ? lower(text[i]) : '\0'; };
    const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r'))
        ++i;
    if (at(i) == '-' || at(i) == '+')
        ++i;
    if (at(i) == 'n' && at(i + 1) == 'a' && at(i + 2) == 'n' && at(i + 3) == '(')
        return {Disputed::nan_then_parenthesis, text.substr(0, i + 3), i + 3};
    const bool hex = at(i) == '0' && at(i + 1) == 'x';
    const auto digit = [&](char c) { return decimal(c) || (hex && c >= 'a' && c <= 'f'); };
    if (hex)
        i += 2;
    std::size_t digits = 0;
    for (; digit(at(i)); ++i)
        ++digits;
    if (at(i) == '.')
        for (++i; digit(at(i)); ++i)
            ++digits;
    if (hex && digits == 0 && at(i - 1) == '.')
        return {Disputed::hex_point_without_digits, text.substr(0, i - 1) + "0", i};
    if (digits == 0 || at(i) != (hex ? 'p' : 'e'))
        return {};
    std::size_t end = i + 1;
    if (at(end) == '-' || at(end) == '+')
        ++end;
    if (decimal(at(end)))
        return {};
    return {Disputed::exponent_without_digits, text.substr(0, i), end};
}

inline std::string float_difference(const std::string& text)
{
    if (!comparable(text))
        return "";
    const Disputed form = disputed(text);
    const std::string& reference = form.kind == Disputed::none ? text : form.reference;
    float expected = 0;
    int taken = 0;
    const bool number = std::sscanf(reference.c_str(), "%f%n", &expected, &taken) == 1;
    if (form.kind != Disputed::none) {
        // The reference is read whole by every version: what the rule takes is counted apart.
        if (!number || static_cast<std::size_t>(taken) != reference.size())
            return "sscanf does not read the whole reference " + reference;
        taken = static_cast<int>(form.taken);
    }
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
