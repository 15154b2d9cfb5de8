// The programs on a real pseudo-terminal, as a person at a terminal sees and types: the
// prompt and the last output on screen before each wait, the pause without echo, and the
// terminal's settings as they were once the program has gone.

#include "card_holder.h"
#include "child.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

bool same_mode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A program started on a new pseudo-terminal as its controlling terminal. The test keeps the
// terminal's own side open too, to read its settings and what is left in its input.
class Terminal {
public:
    // piped_input: standard input from a pipe holding these bytes instead of the terminal.
    explicit Terminal(const std::string& program, const char* piped_input = nullptr)
    {
        if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        tcgetattr(terminal_, &before_);
        int in = terminal_, pipe_fds[2] = {-1, -1};
        if (piped_input) {
            if (pipe(pipe_fds) != 0)
                throw std::runtime_error("pipe failed");
            const ssize_t length = static_cast<ssize_t>(std::strlen(piped_input));
            if (write(pipe_fds[1], piped_input, static_cast<std::size_t>(length)) != length)
                throw std::runtime_error("pipe write failed");
            close(pipe_fds[1]);
            in = pipe_fds[0];
        }
        pid_ = spawn(programs.command(program), in, terminal_, terminal_, terminal_);
        if (piped_input)
            close(pipe_fds[0]);
    }

    ~Terminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(terminal_);
    }

    const termios& mode_before() const { return before_; }
    termios mode() const
    {
        termios now;
        tcgetattr(terminal_, &now);
        return now;
    }

    // Everything the program has put on the screen so far, read until text shows.
    bool screen_shows(const std::string& text, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (screen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            read_screen(10);
        }
        return true;
    }
    const std::string& screen()
    {
        read_screen(50);
        return screen_;
    }

    // The program waits for a key when its terminal has line mode and echo off.
    bool pausing(std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const termios now = mode();
            if (!(now.c_lflag & (ICANON | ECHO)))
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    void type(std::string_view keys)
    {
        if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            throw std::runtime_error("write to terminal failed");
    }

    void send_signal(int signal_number) { kill(pid_, signal_number); }

    bool running()
    {
        int status;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }

    // The raw wait status, or -1 when the program is still running at the deadline.
    int wait(std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return -1;
            read_screen(2);
        }
        pid_ = -1;
        return status;
    }

    // The bytes still waiting in the terminal's input, which a shell would read next.
    std::string unread_input()
    {
        termios raw = mode();
        raw.c_lflag &= ~ICANON;
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(terminal_, TCSANOW, &raw);
        std::string left;
        char buffer[256];
        for (ssize_t n; (n = read(terminal_, buffer, sizeof buffer)) > 0;)
            left.append(buffer, static_cast<std::size_t>(n));
        return left;
    }

private:
    void read_screen(int timeout_ms)
    {
        pollfd ready{master_, POLLIN, 0};
        while (poll(&ready, 1, timeout_ms) > 0) {
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            screen_.append(buffer, static_cast<std::size_t>(n));
            timeout_ms = 0;
        }
    }

    int master_ = -1;
    int terminal_ = -1;
    pid_t pid_ = -1;
    termios before_{};
    std::string screen_;
};

bool exited_with(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

TEST(Terminal, ConverterSessionAsAPersonSeesIt)
{
    Terminal terminal("celsius_to_fahrenheit");
    // The prompt shows before anything is typed.
    ASSERT_TRUE(terminal.screen_shows("Nhap c:"));
    EXPECT_TRUE(terminal.running());
    terminal.type("37\n");
    // The result shows while the program waits, and the line end typed after the number,
    // left unread, does not end the wait.
    ASSERT_TRUE(terminal.screen_shows("do F=98.599998"));
    ASSERT_TRUE(terminal.pausing());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.running());
    terminal.type("q");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    // The typed number is echoed while it is read; nothing is shown at the pause.
    EXPECT_EQ(terminal.screen(), "Nhap c:37\r\ndo F=98.599998");
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}

// With the number piped in, the key still comes from the terminal: what is left on standard
// input does not end the pause.
TEST(Terminal, KeyComesFromTheTerminalNotStandardInput)
{
    Terminal terminal("celsius_to_fahrenheit", "37\nxyz\n");
    ASSERT_TRUE(terminal.screen_shows("Nhap c:do F=98.599998"));
    ASSERT_TRUE(terminal.pausing());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.running());
    terminal.type(" ");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
}

struct Key {
    const char* name;
    std::vector<std::string> bytes;  // written one after the other, a moment apart
    const char* left = "";           // what stays for the shell
};

void PrintTo(const Key& key, std::ostream* os)
{
    *os << key.name;
}

class Keys : public testing::TestWithParam<Key> {};

// Whatever the key, the program ends with status 0, takes the key's bytes whole and only them,
// shows nothing, and leaves the terminal as it was.
TEST_P(Keys, EndThePauseWhole)
{
    Terminal terminal("celsius_to_fahrenheit");
    ASSERT_TRUE(terminal.screen_shows("Nhap c:"));
    terminal.type("5\n");
    ASSERT_TRUE(terminal.screen_shows("do F=41.000000"));
    ASSERT_TRUE(terminal.pausing());
    for (const std::string& part : GetParam().bytes) {
        terminal.type(part);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_EQ(terminal.screen(), "Nhap c:5\r\ndo F=41.000000");
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::Values(
    Key{"letter", {"x"}},
    Key{"enter", {"\r"}},
    Key{"arrow", {"\x1b[A"}},
    Key{"arrow_in_two_parts", {"\x1b[", "B"}},
    Key{"function_key_ss3", {"\x1bOP"}},
    Key{"function_key_csi", {"\x1b[15~"}},
    Key{"linux_console_function_key", {"\x1b[[A"}},
    Key{"escape", {"\x1b"}},
    Key{"alt_letter", {"\x1bx"}},
    Key{"two_byte_utf8", {"\xc3\xa9"}},
    Key{"four_byte_utf8", {"\xf0\x9f\x98\x80"}},
    Key{"ctrl_c", {"\x03"}},
    Key{"ctrl_z", {"\x1a"}},
    Key{"ctrl_backslash", {"\x1c"}},
    Key{"ctrl_s", {"\x13"}},
    Key{"next_key_stays", {"ab"}, "b"},
    Key{"key_after_arrow_stays", {"\x1b[Cz"}, "z"}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });

struct Session {
    const char* program;
    const char* prompt;  // typed after it shows
    const char* typed;
    const char* screen;  // all the program shows, with the terminal's echo and line ends
};

void PrintTo(const Session& s, std::ostream* os)
{
    *os << s.program;
}

class Programs : public testing::TestWithParam<Session> {};

// Each program's last text is on screen while it waits, and a key ends it with status 0 and
// the terminal as it was.
TEST_P(Programs, WaitWithTheirLastTextShown)
{
    Terminal terminal(GetParam().program);
    ASSERT_TRUE(terminal.screen_shows(GetParam().prompt));
    terminal.type(GetParam().typed);
    ASSERT_TRUE(terminal.screen_shows(GetParam().screen)) << terminal.screen();
    ASSERT_TRUE(terminal.pausing());
    EXPECT_TRUE(terminal.running());
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_EQ(terminal.screen(), GetParam().screen);
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, Programs, testing::Values(
    Session{"celsius_to_fahrenheit", "Nhap c:", "-499.7\n", "Nhap c:-499.7\r\ndo F=-867.460022"},
    Session{"metres_to_feet", " nhap m : ", "1250\n", " nhap m : 1250\r\nft = 4101"},
    Session{"profile_card", "", "",
            "name :              " CARD_NAME " \r\n"
            "date of birth:      " CARD_DATE_OF_BIRTH " \r\n"
            "address:            " CARD_ADDRESS " \r\n"
            "carreer:            " CARD_OCCUPATION " \r\n"
            "mail:               " CARD_MAIL}));

class EndingSignal : public testing::TestWithParam<int> {};

// A signal from another process ends the program by that signal, with the terminal as it was.
TEST_P(EndingSignal, PutsTheTerminalBack)
{
    Terminal terminal("celsius_to_fahrenheit");
    ASSERT_TRUE(terminal.screen_shows("Nhap c:"));
    terminal.type("37\n");
    ASSERT_TRUE(terminal.pausing());
    terminal.send_signal(GetParam());
    const int status = terminal.wait();
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
