// The system's text for an error, as a failed write's message on Windows quotes it: what
// FormatMessage gives, less the full stop, line end and blanks at its end, and nothing else.
#include "system_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Trimmed {
    const char* name;
    const char* text;      // as the system gives it
    const char* expected;  // as the message quotes it
};

void PrintTo(const Trimmed& t, std::ostream* os)
{
    *os << t.name;
}

class SystemText : public testing::TestWithParam<Trimmed> {};

TEST_P(SystemText, LosesItsEndingAlone)
{
    const Trimmed& t = GetParam();
    // Room past the text, filled, so that a cut beyond its end or before its start shows.
    std::string buffer = std::string("#") + t.text;
    buffer.push_back('\0');
    buffer.append(8, '.');
    console::trim_system_text(buffer.data() + 1);
    EXPECT_STREQ(buffer.c_str() + 1, t.expected);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(buffer.substr(buffer.size() - 8), std::string(8, '.'));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SystemText, testing::Values(
    Trimmed{"as_windows_gives_it", "The pipe is being closed.\r\n", "The pipe is being closed"},
    Trimmed{"blanks_after_the_line_end", "Access is denied. \r\n ", "Access is denied"},
    Trimmed{"nothing_to_cut", "Access is denied", "Access is denied"},
    Trimmed{"a_stop_inside_stays", "Error 0x1.5 here.\r\n", "Error 0x1.5 here"},
    Trimmed{"one_letter", "x.", "x"},
    Trimmed{"only_the_ending", ".\r\n", ""},
    Trimmed{"empty", "", ""}),
    [](const testing::TestParamInfo<Trimmed>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
