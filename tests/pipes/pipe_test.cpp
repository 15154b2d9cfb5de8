// The programs' exact bytes, exit statuses and messages, with their standard streams on pipes
// and no terminal at all.

#include "child.h"
#include "every_program.h"
#include "texts.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

namespace {

struct Exchange {
    const char* program;
    std::string_view input;  // may hold NUL bytes
    const char* result;      // after the prompt and the result's label; nullptr: no result
    int status;
    const char* err = "";
};

void PrintTo(const Exchange& e, std::ostream* os)
{
    *os << e.program << " " << testing::PrintToString(std::string(e.input));
}

// A test's name from the program and its input, in letters, digits and underscores only: a
// run of letters and digits as it is, every other byte as a word ("100\n" is 100_lf, "\xef"
// is xEF).
std::string exchange_name(const testing::TestParamInfo<Exchange>& info)
{
    static const std::map<char, const char*> words = {
        {'\n', "lf"},   {'\r', "cr"},        {'\t', "tab"},      {' ', "space"},
        {'.', "point"}, {'-', "minus"},      {'+', "plus"},      {'\0', "nul"},
        {',', "comma"}, {'_', "underscore"}, {'\x1a', "ctrl_z"}, {'\x04', "ctrl_d"}};
    std::string name = info.param.program[0] == 'c' ? "celsius" : "metres";
    bool in_run = false;
    for (const char byte : info.param.input) {
        const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= 'A' && byte <= 'Z');
        if (!(alnum && in_run))
            name += '_';
        in_run = alnum;
        if (alnum) {
            name += byte;
        } else if (const auto word = words.find(byte); word != words.end()) {
            name += word->second;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            const auto value = static_cast<unsigned char>(byte);
            name += {'x', hex[value >> 4], hex[value & 15]};
        }
    }
    return info.param.input.empty() ? name + "_nothing" : name;
}

// Standard output is the prompt, then the label and the result where there is one.
std::string expected_output(const Exchange& e)
{
    const bool celsius = std::string_view(e.program) == "celsius_to_fahrenheit";
    const std::string prompt = celsius ? CELSIUS_PROMPT : METRES_PROMPT;
    const std::string label = celsius ? CELSIUS_RESULT : METRES_RESULT;
    return programs.text(prompt + (e.result ? label + e.result : std::string()));
}

class Converters : public testing::TestWithParam<Exchange> {};

TEST_P(Converters, ExactBytes)
{
    const Exchange& e = GetParam();
    const Outcome outcome = run(e.program, e.input);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, expected_output(e));
    EXPECT_EQ(outcome.err, programs.text(e.err));
    EXPECT_EQ(outcome.exit_code, e.status);
}

constexpr const char* c = "celsius_to_fahrenheit";
constexpr const char* m = "metres_to_feet";
constexpr const char* no_number = "celsius_to_fahrenheit: " CELSIUS_NO_NUMBER "\n";
constexpr const char* no_integer = "metres_to_feet: " METRES_NO_NUMBER "\n";
constexpr const char* out_of_range = "metres_to_feet: " METRES_OUT_OF_RANGE "\n";

// clang-format off
// The cases that show what may differ between platforms: the formatting of results, the
// line ends, the end of input, the x87 and software arithmetic, and one case of each class of
// the reading. They run on every platform the tests build for.
INSTANTIATE_TEST_SUITE_P(Celsius, Converters, testing::Values(
    Exchange{c, "100\n", "212.000000", 0},
    // The float nearest to 98.6, not 98.6 itself.
    Exchange{c, "37\n", "98.599998", 0},
    // Rounding to float after each step would give -867.460083.
    Exchange{c, "-499.7\n", "-867.460022", 0},
    // A double pipeline gives 288230651029618688 here, a quad one 590296443677403250688 below.
    Exchange{c, "1.60128149e17\n", "288230685389357056.000000", 0},
    Exchange{c, "3.27942449e20\n", "590296373308659073024.000000", 0},
    Exchange{c, "-0\n", "32.000000", 0},
    Exchange{c, "0x1p4\n", "60.799999", 0},
    // The rest of the line is not read; the input may end without a line end.
    Exchange{c, "37 degrees\n", "98.599998", 0},
    Exchange{c, "37", "98.599998", 0},
    // An exponent's mark without digits is taken and adds nothing, on every C library.
    Exchange{c, "1e\n", "33.799999", 0},
    // Beyond the float range: the input itself, or only the result.
    Exchange{c, "inf\n", "inf", 0},
    Exchange{c, "-Infinity\n", "-inf", 0},
    Exchange{c, "nan\n", "nan", 0},
    Exchange{c, "-nan\n", "-nan", 0},
    Exchange{c, "NAN(123)\n", "nan", 0},
    Exchange{c, "1e39\n", "inf", 0},
    Exchange{c, "1.89e38\n", "340199979773128430378112533697044414464.000000", 0},
    // A UTF-8 file with a byte-order mark, as Notepad and PowerShell 5.1's Out-File write it.
    Exchange{c, "\xef\xbb\xbf" "37\r\n", "98.599998", 0},
    // No number at all.
    Exchange{c, "abc\n", nullptr, 1, no_number},
    // UTF-16 with its byte-order mark, as Windows PowerShell 5.1's > writes a file.
    Exchange{c, std::string_view("\xff\xfe" "3\0" "7\0" "\r\0\n\0", 10), "98.599998", 0},
    Exchange{c, "", nullptr, 1, no_number},
    Exchange{c, "-\n", nullptr, 1, no_number},
    // UTF-16 is read in its two-byte units: on Windows too, where the bytes 0D 0A here are no
    // line end but halves of two characters (CR, then U+0A00, which ends the input's number).
    Exchange{c, std::string_view("\xfe\xff" "\0\r" "\n\0" "5\0" "0", 9), nullptr, 1, no_number},
    // 8-bit text reads as Windows' text mode reads it: a Ctrl-Z (1A) within the number
    // ends it, and there is no number before one at the start.
    Exchange{c, "37\x1a" "5\r\n", "98.599998", 0},
    Exchange{c, "\r\n\x1a" "37\r\n", nullptr, 1, no_number}),
    exchange_name);

INSTANTIATE_TEST_SUITE_P(Metres, Converters, testing::Values(
    Exchange{m, "1250\n", "4101", 0},
    // Cut toward zero, not floored.
    Exchange{m, "-1\n", "-3", 0},
    // The read stops at the first character that cannot continue a whole number.
    Exchange{m, "12.7\n", "39", 0},
    Exchange{m, "+42\n", "137", 0},
    Exchange{m, "\xef\xbb\xbf" "1250\r\n", "4101", 0},
    Exchange{m, std::string_view("\xff\xfe" "1\0" "2\0" "5\0" "0\0" "\r\0\n\0", 14), "4101", 0},
    // Both ends of the 32-bit count, and beyond.
    Exchange{m, "2147483647\n", "7045464349", 0},
    Exchange{m, "-2147483648\n", "-7045464352", 0},
    Exchange{m, "2147483648\n", nullptr, 1, out_of_range},
    Exchange{m, "99999999999999999999\n", nullptr, 1, out_of_range},
    Exchange{m, "abc\n", nullptr, 1, no_integer},
    Exchange{m, "", nullptr, 1, no_integer}),
    exchange_name);

// The reading's other cases, on this machine: reader_digest shows that every platform reads
// the corpus of every class as this machine does.
INSTANTIATE_TEST_SUITE_P(CelsiusReading, Converters, testing::Values(
    Exchange{c, "0\n", "32.000000", 0},
    Exchange{c, "-40\n", "-40.000000", 0},
    Exchange{c, "1e-45\n", "32.000000", 0},
    Exchange{c, "37abc", "98.599998", 0},
    // Blank lines before the number are skipped.
    Exchange{c, "  \n\n\t 37\n", "98.599998", 0},
    // A comma ends the number, as in C's scanf.
    Exchange{c, "36,6\n", "96.800003", 0},
    // An exponent without digits, and a hexadecimal number without any, read by the
    // reading's own rule (number_reader.h), on every C library.
    Exchange{c, "1e+\n", "33.799999", 0},
    Exchange{c, "1e 5\n", "33.799999", 0},
    Exchange{c, "0x1p\n", "33.799999", 0},
    Exchange{c, "0x1p-\n", "33.799999", 0},
    Exchange{c, "0x.\n", "32.000000", 0},
    Exchange{c, "0x.p1\n", "32.000000", 0},
    Exchange{c, "0xp1\n", nullptr, 1, no_number},
    Exchange{c, "0xP3\n", nullptr, 1, no_number},
    Exchange{c, "nan(12\n", "nan", 0},
    Exchange{c, "-nan(-1)\n", "-nan", 0},
    // Beyond the float range only in the result.
    Exchange{c, "3e38\n", "inf", 0},
    Exchange{c, "-3e38\n", "-inf", 0},
    // UTF-16 in the other byte order; without the mark, a NUL byte ends the number.
    Exchange{c, std::string_view("\xfe\xff" "\0-" "\0" "4" "\0" "0" "\0\r\0\n", 12), "-40.000000", 0},
    Exchange{c, std::string_view("3\0" "7\0", 4), "37.400002", 0},
    Exchange{c, "  \n \n", nullptr, 1, no_number},
    Exchange{c, ".\n", nullptr, 1, no_number}),
    exchange_name);

INSTANTIATE_TEST_SUITE_P(MetresReading, Converters, testing::Values(
    Exchange{m, "1\n", "3", 0},
    Exchange{m, "10\n", "32", 0},
    Exchange{m, "100\n", "328", 0},
    Exchange{m, "0\n", "0", 0},
    Exchange{m, "-1250\n", "-4101", 0},
    Exchange{m, "12500000\n", "41010000", 0},
    // Cut toward zero, not floored.
    Exchange{m, "-3\n", "-9", 0},
    Exchange{m, "  \n 0042 m\n", "137", 0},
    Exchange{m, std::string_view("\xfe\xff" "\0" "1" "\0" "0", 6), "32", 0},
    // Where the feet no longer fit 32 bits.
    Exchange{m, "654553000\n", "2147457482", 0},
    Exchange{m, "654554000\n", "2147460763", 0},
    Exchange{m, "654560000\n", "2147480448", 0},
    Exchange{m, "654570000\n", "2147513256", 0},
    Exchange{m, "-2147483649\n", nullptr, 1, out_of_range},
    // The digits of -2147483648 and one more: out of range, not wrapped back into it.
    Exchange{m, "-21474836480\n", nullptr, 1, out_of_range},
    Exchange{m, " \n\n", nullptr, 1, no_integer},
    Exchange{m, "+\n", nullptr, 1, no_integer},
    Exchange{m, ".5\n", nullptr, 1, no_integer}),
    exchange_name);
// clang-format on

class FailingRead : public testing::TestWithParam<Exchange> {};

// Standard input that fails after some bytes, as a terminal gone away does: a number already
// begun ends there, as at the end of the input; only a failure before any character of it is
// a read error.
TEST_P(FailingRead, EndsTheNumber)
{
    const Exchange& e = GetParam();
    Child child(programs.command(e.program), Output::pipe, Input::failing, e.input);
    const Outcome outcome = child.wait(30s);
    EXPECT_EQ(outcome.out, expected_output(e));
    // The reason is the C library's text for EIO, which musl's and glibc's word differently.
    const std::string read_error = std::string(e.program) + ": " READ_ERROR ": ";
    if (std::string_view(e.err).starts_with(read_error))
        EXPECT_TRUE(outcome.err == read_error + "Input/output error\n" ||
                    outcome.err == read_error + "I/O error\n")
            << outcome.err;
    else
        EXPECT_EQ(outcome.err, e.err);
    EXPECT_EQ(outcome.exit_code, e.status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FailingRead, testing::Values(
    Exchange{c, "37", "98.599998", 0},
    Exchange{m, "12", "39", 0},
    Exchange{c, "0x", nullptr, 1, no_number},
    Exchange{c, "-", nullptr, 1, no_number},
    Exchange{m, "-", nullptr, 1, no_integer},
    Exchange{c, " \n", nullptr, 1, "celsius_to_fahrenheit: " READ_ERROR ": Input/output error\n"},
    Exchange{m, "", nullptr, 1, "metres_to_feet: " READ_ERROR ": Input/output error\n"},
    // The byte-order mark whole, then the failure: still before any character of the number.
    Exchange{c, "\xef\xbb\xbf", nullptr, 1, "celsius_to_fahrenheit: " READ_ERROR ": Input/output error\n"},
    // A mark cut short is no number, whatever the read then says.
    Exchange{c, "\xef", nullptr, 1, no_number},
    Exchange{m, "\xef\xbb", nullptr, 1, no_integer},
    Exchange{c, "\xff", nullptr, 1, no_number},
    Exchange{m, "\xfe", nullptr, 1, no_integer}),
    exchange_name);
// clang-format on

const std::string card = card_text();

// The card reads no input: it is the same whatever waits on standard input.
TEST(Card, ExactBytes)
{
    for (const char* input : {"", "37\n"}) {
        const Outcome outcome = run("profile_card", input);
        EXPECT_EQ(outcome.out, programs.text(card));
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.exit_code, 0);
    }
}

class Prompt : public testing::TestWithParam<const char*> {};

// The prompt must reach a pipe before the program waits for its number.
TEST_P(Prompt, ArrivesBeforeAnyInput)
{
    const bool celsius = std::string_view(GetParam()) == "celsius_to_fahrenheit";
    Child child(programs.command(GetParam()));
    EXPECT_TRUE(child.read_until(celsius ? CELSIUS_PROMPT : METRES_PROMPT, 20s))
        << "seen: " << child.out();
    child.write_input("37\n");
    EXPECT_EQ(child.wait(30s).exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Converters, Prompt, testing::Values(c, m),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The prompt's write fails (standard output a non-blocking pipe, full at the start) and later
// ones go through once the pipe is read: the failure is reported all the same, without a
// reason, since errno of the write that failed is gone by then. Not made for a platform run
// by a runner (Wine, qemu): the wait for the program's read looks at the system call of the
// process it starts, which is then the runner's.
TEST(FailedWrite, IsReportedThoughLaterWritesGoThrough)
{
    Child child(programs.command("celsius_to_fahrenheit"), Output::full_pipe);
    ASSERT_TRUE(child.waiting_for_input(20s));
    ASSERT_TRUE(child.read_until(std::string(full_pipe_size, 'x'), 20s));
    child.write_input("37\n");
    const Outcome outcome = child.wait(30s);
    EXPECT_TRUE(outcome.out.ends_with("x" CELSIUS_RESULT "98.599998"));
    EXPECT_EQ(outcome.err, "celsius_to_fahrenheit: " WRITE_ERROR "\n");
    EXPECT_EQ(outcome.exit_code, 1);
}

// Standard input stays open after the number, and while the program ends: the pause must not
// read its key from there, and with no terminal to read it from, the program ends at once.
TEST(NoTerminal, PauseReturnsAtOnce)
{
    Child child(programs.command("celsius_to_fahrenheit"));
    child.write_input("37\nxyz\n");
    ASSERT_TRUE(child.read_until(CELSIUS_RESULT "98.599998", 20s)) << "seen: " << child.out();
    const Outcome outcome = child.wait(10s, Child::Stdin::open);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_code, 0);
}

// A stream the program cannot use: standard output that cannot be written, or standard input
// that cannot be read, which is not the same as input without a number.
struct Failure {
    const char* name;
    const char* program;
    std::string_view input;  // standard input's bytes, where it is a pipe
    Output output;
    Input in;
    const char* message;        // WRITE_ERROR or READ_ERROR
    const char* reason;         // strerror's text
    const char* out = nullptr;  // standard output, where the test can read it
};

void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.name;
}

class StreamFailure : public testing::TestWithParam<Failure> {};

TEST_P(StreamFailure, IsReported)
{
    const Failure& f = GetParam();
    Child child(programs.command(f.program), f.output, f.in);
    if (f.in == Input::pipe)
        child.write_input(f.input);
    const Outcome outcome = child.wait(30s);
    if (f.out) {
        EXPECT_EQ(outcome.out, f.out);
    }
    const std::string message = std::string(f.program) + ": " + f.message;
    // Wine's C runtime gives EINVAL for any standard input it cannot read: there the read
    // error's reason is only checked to be there.
    if (programs.crlf && std::string_view(f.message) == READ_ERROR)
        EXPECT_TRUE(outcome.err.starts_with(message + ": ") &&
                    outcome.err.size() > message.size() + 4)
            << outcome.err;
    else
        EXPECT_EQ(outcome.err, programs.text(message + ": " + f.reason + "\n"));
    EXPECT_EQ(outcome.exit_code, 1);
}

constexpr const char* full = "No space left on device";
constexpr const char* closed = "Bad file descriptor";
constexpr const char* directory = "Is a directory";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StreamFailure, testing::Values(
    Failure{"celsius_output_full", "celsius_to_fahrenheit", "37\n", Output::full_device, Input::pipe, WRITE_ERROR, full},
    Failure{"celsius_output_closed", "celsius_to_fahrenheit", "37\n", Output::closed, Input::pipe, WRITE_ERROR, closed},
    Failure{"metres_output_full", "metres_to_feet", "1\n", Output::full_device, Input::pipe, WRITE_ERROR, full},
    Failure{"metres_output_closed", "metres_to_feet", "1\n", Output::closed, Input::pipe, WRITE_ERROR, closed},
    Failure{"card_output_full", "profile_card", "", Output::full_device, Input::pipe, WRITE_ERROR, full},
    Failure{"card_output_closed", "profile_card", "", Output::closed, Input::pipe, WRITE_ERROR, closed},
    Failure{"celsius_input_directory", "celsius_to_fahrenheit", "", Output::pipe, Input::directory, READ_ERROR, directory, CELSIUS_PROMPT},
    Failure{"celsius_input_closed", "celsius_to_fahrenheit", "", Output::pipe, Input::closed, READ_ERROR, closed, CELSIUS_PROMPT},
    Failure{"metres_input_directory", "metres_to_feet", "", Output::pipe, Input::directory, READ_ERROR, directory, METRES_PROMPT},
    Failure{"metres_input_closed", "metres_to_feet", "", Output::pipe, Input::closed, READ_ERROR, closed, METRES_PROMPT}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });
// clang-format on

class BrokenPipe : public testing::TestWithParam<ProgramExample> {};

// Like every filter, a program whose reader has gone ends by SIGPIPE at its first write.
// Windows has no SIGPIPE: there it is a write error.
TEST_P(BrokenPipe, EndsTheProgram)
{
    const ProgramExample& f = GetParam();
    const Outcome outcome = run(f.program, typed(f), Output::broken_pipe);
    if (programs.crlf) {
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_TRUE(outcome.err.starts_with(std::string(f.program) + ": " WRITE_ERROR))
            << outcome.err;
    } else {
        EXPECT_EQ(name_of_signal(outcome.signal), "SIGPIPE");
        EXPECT_EQ(outcome.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BrokenPipe, testing::ValuesIn(every_program),
                         [](const testing::TestParamInfo<ProgramExample>& info) {
                             return std::string(info.param.program);
                         });

}  // namespace
