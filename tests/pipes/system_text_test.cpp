// The system's text for an error, as a failed write's message on Windows quotes it: what
// FormatMessage gives, less the full stop, line end and blanks at its end, and nothing else.
#include "system_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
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

// The line a failed write is reported with, from what each platform knows of it: the failed
// call's errno, errno after it, and on Windows its last error and that error's text as
// FormatMessage gives it. Its C runtime can leave errno 0 where the write failed (Wine never
// does, so this alone reaches that case).
struct Failure {
    const char* name;
    int error;  // the failed call's errno, 0 where it is not known
    int errno_now;
    unsigned long system_error;
    const char* system_text;
    const char* expected;  // "{errno}": the C library's text for quoted_errno
    int quoted_errno = 0;
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.name;
}

class WriteErrorMessage : public testing::TestWithParam<Failure> {};

TEST_P(WriteErrorMessage, NamesTheProgramThenTheReasonKnown)
{
    const Failure& f = GetParam();
    std::string expected = f.expected;
    if (const auto at = expected.find("{errno}"); at != std::string::npos)
        expected.replace(at, 7, std::strerror(f.quoted_errno));
    char message[512];
    std::memset(message, '#', sizeof message);
    console::write_error_message(message, sizeof message, "celsius_to_fahrenheit.exe", f.error,
                                 f.errno_now, f.system_error, f.system_text);
    EXPECT_STREQ(message, expected.c_str());
}

constexpr unsigned long error_no_data = 232;  // Windows' ERROR_NO_DATA: the reader has gone
constexpr const char* no_data_text = "The pipe is being closed.\r\n";
constexpr const char* success_text = "The operation completed successfully.\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WriteErrorMessage, testing::Values(
    Failure{"posix_errno_of_the_call", EPIPE, EPIPE, 0, "",
            "celsius_to_fahrenheit.exe: write error: {errno}", EPIPE},
    Failure{"posix_nothing_known", 0, 0, 0, "", "celsius_to_fahrenheit.exe: write error"},
    Failure{"windows_errno_of_the_call_first", ENOSPC, EPIPE, error_no_data, no_data_text,
            "celsius_to_fahrenheit.exe: write error: {errno}", ENOSPC},
    Failure{"windows_errno_after_the_call", 0, EPIPE, error_no_data, no_data_text,
            "celsius_to_fahrenheit.exe: write error: {errno}", EPIPE},
    Failure{"windows_errno_0", 0, 0, error_no_data, no_data_text,
            "celsius_to_fahrenheit.exe: write error: The pipe is being closed"},
    Failure{"windows_errno_0_no_text_for_the_error", 0, 0, error_no_data, "",
            "celsius_to_fahrenheit.exe: write error"},
    Failure{"windows_errno_0_text_of_its_ending_alone", 0, 0, error_no_data, ".\r\n",
            "celsius_to_fahrenheit.exe: write error"},
    Failure{"windows_no_error_at_all", 0, 0, 0, success_text,
            "celsius_to_fahrenheit.exe: write error"}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });
// clang-format on

// A message longer than its room is cut, and still ends there.
TEST(WriteErrorMessage, CutToItsRoom)
{
    char message[16];
    std::memset(message, '#', sizeof message);
    console::write_error_message(message, 12, "celsius_to_fahrenheit.exe", 0, 0, error_no_data,
                                 no_data_text);
    EXPECT_STREQ(message, "celsius_to_");
    EXPECT_EQ(std::string(message + 12, 4), "####");
}

}  // namespace
