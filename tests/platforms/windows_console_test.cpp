// The Windows programs in a real console: Wine, started with its standard streams on a
// pseudo-terminal, gives them one, and _getch really waits there. The console draws with VT
// sequences, so the screen is compared once they are turned back into text. The console puts
// the terminal in raw mode at its first read, so typing waits for that (typed earlier, the line
// discipline would turn Enter into a line feed, which the console takes as Ctrl-J), Enter is
// sent as CR, and waiting at the pause is seen by time.

#include "terminal.h"
#include "texts.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// The text a console drawing shows: cursor hiding and showing and erasing to the line end
// dropped, a move of n columns to the right as n blanks, and its line end "\r\r\n" (and the
// terminal's "\r\n") as "\n".
std::string console_text(const std::string& screen)
{
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < screen.size() && (screen[end] < 0x40 || screen[end] > 0x7e))
                ++end;
            if (end < screen.size() && screen[end] == 'C')
                text.append(
                    static_cast<std::size_t>(std::max(1, std::atoi(screen.c_str() + i + 2))), ' ');
            i = end;
        } else if (screen[i] != '\r') {
            text += screen[i];
        }
    }
    return text;
}

bool console_shows(Terminal& terminal, const std::string& text,
                   std::chrono::milliseconds timeout = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (console_text(terminal.screen()).find(text) == std::string::npos)
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    return true;
}

// The console is ready for typing once it has put the terminal in raw mode.
bool console_reading(Terminal& terminal)
{
    return static_cast<bool>(terminal.pausing(20s));
}

const std::string card = card_text();

struct Session {
    const char* name;
    const char* program;
    const char* prompt;  // shown before the number is read; "" for the card
    const char* typed;   // the number, then Enter as CR
    std::string screen;  // all the console shows, as text
    const char* key;
};

void PrintTo(const Session& s, std::ostream* os)
{
    *os << s.name;
}

class Console : public testing::TestWithParam<Session> {};

TEST_P(Console, WaitsForAKeyWithNothingShown)
{
    const Session& s = GetParam();
    Terminal terminal(programs.command(s.program));
    ASSERT_TRUE(console_reading(terminal));
    if (*s.prompt) {
        ASSERT_TRUE(console_shows(terminal, s.prompt)) << console_text(terminal.screen());
        EXPECT_TRUE(terminal.running());
        terminal.type(s.typed);
    }
    ASSERT_TRUE(console_shows(terminal, s.screen)) << console_text(terminal.screen());
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(terminal.running()) << "the pause did not wait";
    terminal.type(s.key);
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0));
    EXPECT_EQ(console_text(terminal.screen()), s.screen);
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Programs, Console, testing::Values(
    Session{"celsius_letter", "celsius_to_fahrenheit", CELSIUS_PROMPT, "37\r", CELSIUS_PROMPT "37\n" CELSIUS_RESULT "98.599998", "x"},
    Session{"celsius_arrow", "celsius_to_fahrenheit", CELSIUS_PROMPT, "-499.7\r", CELSIUS_PROMPT "-499.7\n" CELSIUS_RESULT "-867.460022",
            "\x1b[A"},
    Session{"metres_letter", "metres_to_feet", METRES_PROMPT, "1250\r", METRES_PROMPT "1250\n" METRES_RESULT "4101", "x"},
    Session{"metres_arrow", "metres_to_feet", METRES_PROMPT, "-1\r", METRES_PROMPT "-1\n" METRES_RESULT "-3", "\x1b[B"},
    Session{"card_letter", "profile_card", "", "", card, "x"},
    Session{"card_arrow", "profile_card", "", "", card, "\x1b[C"}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });
// clang-format on

// A Windows path for a file of this machine, as Wine maps the root to Z:.
std::string windows_path(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// With the number in a file, the key still comes from the console. cmd's own redirection is
// used: with standard input a pipe, Wine does not make the terminal the console's input.
TEST(Console, NumberFromAFileKeyFromTheConsole)
{
    char folder[] = "/tmp/console-input-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string input = std::string(folder) + "/input.txt";
    std::FILE* file = std::fopen(input.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("37\r\n", file);
    std::fclose(file);

    // The runner starts cmd, which starts the program with its input redirected.
    std::vector<std::string> command = programs.command("celsius_to_fahrenheit");
    const std::string program = command.back();
    command.back() = "cmd";
    command.insert(command.end(), {"/c", windows_path(program) + " < " + windows_path(input)});
    {
        Terminal terminal(command);
        ASSERT_TRUE(console_shows(terminal, CELSIUS_PROMPT CELSIUS_RESULT "98.599998"))
            << console_text(terminal.screen());
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(terminal.running()) << "the pause did not wait";
        terminal.type("x");
        EXPECT_TRUE(exited_with(terminal.wait(20s), 0));
        EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before()));
    }
    std::remove(input.c_str());
    rmdir(folder);
}

// Only a console shows the last text: with standard output a pipe, a console present for the
// other streams, the program ends without a key.
TEST(Console, NoPauseWhenOutputIsNotTheConsole)
{
    Terminal terminal(programs.command("profile_card"), Start().output_into_pipe());
    EXPECT_TRUE(exited_with(terminal.wait(20s), 0));
    EXPECT_EQ(terminal.piped_output(), programs.text(card));
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before()));
}

}  // namespace
