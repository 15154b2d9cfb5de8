// The programs' exact bytes, exit statuses and messages, with their standard streams on pipes
// and no terminal at all.

#include "child.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Exchange {
    const char* input;
    const char* out;  // standard output, with "\n" for a line end
    int status;
    const char* err = "";
};

void PrintTo(const Exchange& e, std::ostream* os)
{
    *os << testing::PrintToString(std::string(e.input));
}

void expect_exchange(const std::string& program, const Exchange& e)
{
    const Outcome outcome = run(program, e.input);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, programs.text(e.out));
    EXPECT_EQ(outcome.err, programs.text(e.err));
    EXPECT_EQ(outcome.exit_code, e.status);
}

class Celsius : public testing::TestWithParam<Exchange> {};

TEST_P(Celsius, ExactBytes)
{
    expect_exchange("celsius_to_fahrenheit", GetParam());
}

constexpr const char* no_number = "celsius_to_fahrenheit: a number was expected\n";

INSTANTIATE_TEST_SUITE_P(Table, Celsius, testing::Values(
    Exchange{"100\n", "Nhap c:do F=212.000000", 0},
    Exchange{"0\n", "Nhap c:do F=32.000000", 0},
    Exchange{"-40\n", "Nhap c:do F=-40.000000", 0},
    // The float nearest to 98.6, not 98.6 itself.
    Exchange{"37\n", "Nhap c:do F=98.599998", 0},
    // Rounding to float after each step would give -867.460083.
    Exchange{"-499.7\n", "Nhap c:do F=-867.460022", 0},
    // A double pipeline gives 288230651029618688 here, a quad one 590296443677403250688 below.
    Exchange{"1.60128149e17\n", "Nhap c:do F=288230685389357056.000000", 0},
    Exchange{"3.27942449e20\n", "Nhap c:do F=590296373308659073024.000000", 0},
    Exchange{"-0\n", "Nhap c:do F=32.000000", 0},
    Exchange{"1e-45\n", "Nhap c:do F=32.000000", 0},
    Exchange{"0x1p4\n", "Nhap c:do F=60.799999", 0},
    // The rest of the line is not read; blank lines before the number are skipped.
    Exchange{"37 degrees\n", "Nhap c:do F=98.599998", 0},
    Exchange{"37abc", "Nhap c:do F=98.599998", 0},
    Exchange{"  \n\n\t 37\n", "Nhap c:do F=98.599998", 0},
    Exchange{"37", "Nhap c:do F=98.599998", 0},
    // Beyond the float range: the input itself, or only the result.
    Exchange{"inf\n", "Nhap c:do F=inf", 0},
    Exchange{"-Infinity\n", "Nhap c:do F=-inf", 0},
    Exchange{"nan\n", "Nhap c:do F=nan", 0},
    Exchange{"1e39\n", "Nhap c:do F=inf", 0},
    Exchange{"3e38\n", "Nhap c:do F=inf", 0},
    Exchange{"-3e38\n", "Nhap c:do F=-inf", 0},
    Exchange{"1.89e38\n", "Nhap c:do F=340199979773128430378112533697044414464.000000", 0},
    // No number at all.
    Exchange{"abc\n", "Nhap c:", 1, no_number},
    Exchange{"", "Nhap c:", 1, no_number},
    Exchange{"  \n \n", "Nhap c:", 1, no_number},
    Exchange{"-\n", "Nhap c:", 1, no_number},
    Exchange{".\n", "Nhap c:", 1, no_number}));

// The prompt must reach a pipe before the program waits for its number.
TEST(Prompt, ArrivesBeforeAnyInput)
{
    Child child(programs.command("celsius_to_fahrenheit"));
    EXPECT_TRUE(child.read_until("Nhap c:", 20s)) << "seen: " << child.out();
    child.write_input("37\n");
    EXPECT_EQ(child.wait(30s).exit_code, 0);
}

// Standard input stays open after the number: the pause must not read its key from there,
// and with no terminal to read it from, the program ends at once.
TEST(NoTerminal, PauseReturnsAtOnce)
{
    Child child(programs.command("celsius_to_fahrenheit"));
    child.write_input("37\nxyz\n");
    ASSERT_TRUE(child.read_until("do F=98.599998", 20s)) << "seen: " << child.out();
    const Outcome outcome = child.wait(10s);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.exit_code, 0);
}

struct FailedWrite {
    Output output;
    const char* reason;
};

class WriteFailure : public testing::TestWithParam<FailedWrite> {};

TEST_P(WriteFailure, IsReported)
{
    const Outcome outcome = run("celsius_to_fahrenheit", "37\n", GetParam().output);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, programs.text(std::string("celsius_to_fahrenheit: write error: ") +
                                         GetParam().reason + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Output, WriteFailure, testing::Values(
    FailedWrite{Output::full_device, "No space left on device"},
    FailedWrite{Output::closed, "Bad file descriptor"}));

}  // namespace
