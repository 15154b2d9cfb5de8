// The programs on a real pseudo-terminal, as a person at a terminal sees and types: the
// prompt and the last output on screen before each wait, the pause without echo, and the
// terminal's settings as they were once the program has gone.

#include "every_program.h"
#include "terminal.h"
#include "texts.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>

namespace {

std::vector<std::string> command(const std::string& program)
{
    return programs.command(program);
}

// The command with a library preloaded into the program (none is under the sanitizers).
[[maybe_unused]] std::vector<std::string> preloading(const char* library,
                                                     const std::vector<std::string>& command)
{
    std::vector<std::string> argv = {"/usr/bin/env", std::string("LD_PRELOAD=") + library};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

// The pause holds for a while, and then the key ends the program with the status given,
// leaving the terminal in mode.
void expect_key_ends_pause(Terminal& terminal, const termios& mode, const char* key = "k",
                           int status = 0, std::chrono::milliseconds hold = 100ms,
                           const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    const testing::ScopedTrace trace(file, line, "expect_key_ends_pause");
    ASSERT_TRUE(terminal.pausing());
    std::this_thread::sleep_for(hold);
    EXPECT_TRUE(terminal.running());
    terminal.type(key);
    EXPECT_TRUE(exited_with(terminal.wait(), status));
    EXPECT_TRUE(same_mode(terminal.mode(), mode));
}

TEST(Terminal, ConverterSessionAsAPersonSeesIt)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    // The prompt shows before anything is typed.
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT));
    EXPECT_TRUE(terminal.running());
    terminal.type("37\n");
    // The result shows while the program waits, and the line end typed after the number,
    // left unread, does not end the wait.
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998"));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), "q", 0, 300ms));
    // The typed number is echoed while it is read; nothing is shown at the pause.
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
    EXPECT_EQ(terminal.unread_input(), "");
}

// With the number piped in, the key still comes from the terminal: what is left on standard
// input does not end the pause.
TEST(Terminal, KeyComesFromTheTerminalNotStandardInput)
{
    Terminal terminal(command("celsius_to_fahrenheit"), Start().input_from_pipe("37\nxyz\n"));
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT CELSIUS_RESULT "98.599998"));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), " ", 0, 300ms));
}

struct Key {
    const char* name;
    std::vector<std::string> bytes;  // written one after the other, a moment apart
    const char* left = "";           // what stays for the shell
    // Set for a key typed in parts: the pause is then the probe's, which waits this long for
    // the rest of a key instead of the programs' 100 ms.
    int rest_of_key_ms = 0;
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
    const Key& key = GetParam();
    const bool probe = key.rest_of_key_ms > 0;
    Terminal terminal(
        probe ? std::vector<std::string>{PAUSE_PROBE, std::to_string(key.rest_of_key_ms)}
              : command("celsius_to_fahrenheit"));
    const std::string shown = probe ? "ready" : CELSIUS_PROMPT "5\r\n" CELSIUS_RESULT "41.000000";
    if (!probe) {
        ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT));
        terminal.type("5\n");
    }
    ASSERT_TRUE(terminal.screen_starts_with(shown));
    ASSERT_TRUE(terminal.pausing());
    for (const std::string& part : key.bytes) {
        terminal.type(part);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_EQ(terminal.screen(), shown);
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), key.left);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::Values(
    Key{"letter", {"x"}},
    Key{"enter", {"\r"}},
    Key{"arrow", {"\x1b[A"}},
    Key{"arrow_in_two_parts", {"\x1b[", "B"}, "", 10000},
    Key{"function_key_ss3", {"\x1bOP"}},
    Key{"function_key_csi", {"\x1b[15~"}},
    Key{"linux_console_function_key", {"\x1b[[A"}},
    Key{"escape", {"\x1b"}},
    Key{"alt_letter", {"\x1bx"}},
    Key{"alt_utf8_letter", {"\x1b\xc3\xa9"}},
    Key{"rxvt_alt_arrow", {"\x1b\x1b[A"}},
    Key{"key_after_three_escapes_stays", {"\x1b\x1b\x1bz"}, "z"},
    Key{"two_byte_utf8", {"\xc3\xa9"}},
    Key{"four_byte_utf8", {"\xf0\x9f\x98\x80"}},
    Key{"four_byte_utf8_of_a_late_plane", {"\xf3\xb0\x80\x80"}},
    Key{"ctrl_s", {"\x13"}},
    Key{"next_key_stays", {"ab"}, "b"},
    Key{"key_after_arrow_stays", {"\x1b[Cz"}, "z"},
    // The letter O and the bracket, on their own, are keys, not the start of a sequence.
    Key{"key_after_letter_o_stays", {"Oz"}, "z"},
    Key{"key_after_bracket_stays", {"[z"}, "z"},
    // The rest of an arrow 20 ms after its Escape, well inside the programs' own 100 ms.
    Key{"arrow_in_two_parts_within_the_programs_wait", {"\x1b", "[A"}}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });
// clang-format on

struct Session {
    const char* program;
    const char* prompt;  // typed after it shows
    const char* typed;
    std::string screen;  // all the program shows, with the terminal's echo and line ends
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
    Terminal terminal(command(GetParam().program));
    ASSERT_TRUE(terminal.screen_starts_with(GetParam().prompt));
    terminal.type(GetParam().typed);
    ASSERT_TRUE(terminal.screen_starts_with(GetParam().screen));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
    EXPECT_EQ(terminal.screen(), GetParam().screen);
    EXPECT_EQ(terminal.unread_input(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Programs, testing::Values(
    Session{"celsius_to_fahrenheit", CELSIUS_PROMPT, "-499.7\n", CELSIUS_PROMPT "-499.7\r\n" CELSIUS_RESULT "-867.460022"},
    Session{"metres_to_feet", METRES_PROMPT, "1250\n", METRES_PROMPT "1250\r\n" METRES_RESULT "4101"},
    Session{"profile_card", "", "", card_text("\r\n")}),
    [](const testing::TestParamInfo<Session>& info) { return std::string(info.param.program); });
// clang-format on

// Where nobody sees the last text, there is no pause, and the terminal is left alone: not a
// change of its mode, not a byte read from it (a key typed ahead stays for the shell).
struct Unseen {
    const char* name;
    const char* program;
    Start start;
    const char* typed;      // typed ahead, before the program ends
    std::string output;     // what the program writes to standard output
    const char* left = "";  // what stays in the terminal's input
};

void PrintTo(const Unseen& u, std::ostream* os)
{
    *os << u.name;
}

class NoPause : public testing::TestWithParam<Unseen> {};

TEST_P(NoPause, LeavesTheTerminalAlone)
{
    const Unseen& u = GetParam();
    Terminal terminal(command(u.program), u.start);
    terminal.type(u.typed);
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    if (u.start.output != Start::Output::terminal)
        EXPECT_EQ(terminal.piped_output(), u.output);
    else
        EXPECT_EQ(terminal.screen(), u.output);
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), u.left);
}

const std::string card = card_text();
const std::string card_on_screen = card_text("\r\n");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NoPause, testing::Values(
    // profile_card | less
    Unseen{"card_into_a_pipe", "profile_card", Start().output_into_pipe(), "q", card, "q"},
    // x=$(celsius_to_fahrenheit), the number typed
    Unseen{"result_into_a_pipe", "celsius_to_fahrenheit", Start().output_into_pipe(), "37\nx",
           CELSIUS_PROMPT CELSIUS_RESULT "98.599998", "x"},
    // echo 37 | timeout 2 celsius_to_fahrenheit, or celsius_to_fahrenheit < in &
    Unseen{"background_job", "celsius_to_fahrenheit",
           Start().input_from_pipe("37\n").in_background(), "",
           CELSIUS_PROMPT CELSIUS_RESULT "98.599998"},
    // celsius_to_fahrenheit > /dev/pts/7
    Unseen{"output_on_another_terminal", "celsius_to_fahrenheit",
           Start().output_on_other_terminal(), "37\nx", CELSIUS_PROMPT CELSIUS_RESULT "98.599998", "x"},
    // sh -c 'profile_card & sleep 1': the job shares the shell's foreground
    Unseen{"job_of_a_shell_without_job_control", "profile_card",
           Start().as(Start::Job::shell_group).ignoring({SIGINT, SIGQUIT}).input_from_null(),
           "", card_on_screen},
    Unseen{"interrupts_ignored_at_start", "celsius_to_fahrenheit",
           Start().input_from_pipe("37\n").ignoring({SIGINT, SIGQUIT}), "",
           CELSIUS_PROMPT CELSIUS_RESULT "98.599998"}),
    [](const testing::TestParamInfo<Unseen>& info) { return std::string(info.param.name); });
// clang-format on

// Starts celsius_to_fahrenheit in the foreground and brings it to its pause.
void bring_to_pause(Terminal& terminal, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE())
{
    const testing::ScopedTrace trace(file, line, "bring_to_pause");
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT));
    terminal.type("37\n");
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998"));
    ASSERT_TRUE(terminal.pausing());
}

struct SignalKey {
    const char* key;
    int signal_number;
};

void PrintTo(const SignalKey& k, std::ostream* os)
{
    *os << sigabbrev_np(k.signal_number);
}

class SignalKeys : public testing::TestWithParam<SignalKey> {};

// The terminal's signal keys keep their meaning at the pause: the program ends by the signal,
// with the terminal as it was and nothing shown.
TEST_P(SignalKeys, EndTheProgramByTheirSignal)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type(GetParam().key);
    EXPECT_TRUE(ended_by(terminal.wait(), GetParam().signal_number));
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

INSTANTIATE_TEST_SUITE_P(Table, SignalKeys,
                         testing::Values(SignalKey{"\x03", SIGINT}, SignalKey{"\x1c", SIGQUIT}),
                         [](const testing::TestParamInfo<SignalKey>& info) {
                             return std::string(sigabbrev_np(info.param.signal_number));
                         });

// A signal's name, the real-time ones too, which have none of their own.
std::string signal_name(int signal_number)
{
    if (signal_number == SIGRTMIN)
        return "RTMIN";
    if (signal_number == SIGRTMAX)
        return "RTMAX";
    return sigabbrev_np(signal_number);
}

class EndingSignal : public testing::TestWithParam<int> {};

// A signal from another process whose default action ends the process ends it, by that
// signal, with the terminal as it was.
TEST_P(EndingSignal, PutsTheTerminalBack)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(GetParam());
    EXPECT_TRUE(ended_by(terminal.wait(), GetParam()));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                         SIGABRT, SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS,
                                         SIGPOLL, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& info) {
                             return signal_name(info.param);
                         });

// A signal the program was started to ignore, as under nohup, stays ignored at the pause.
TEST(Signals, IgnoredAtStartStayIgnored)
{
    Terminal terminal(command("celsius_to_fahrenheit"),
                      Start().ignoring({SIGHUP, SIGINT, SIGPROF}));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(SIGHUP);
    terminal.send_signal(SIGPROF);
    terminal.type("\x03");
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), "k", 0, 300ms));
}

// A signal that comes while the pause waits for the rest of a key (after an Escape) acts as at
// any other moment of the pause.
TEST(Signals, ActWhileTheRestOfAKeyIsAwaited)
{
    Terminal terminal({PAUSE_PROBE, "10000"});
    ASSERT_TRUE(terminal.screen_starts_with("ready"));
    ASSERT_TRUE(terminal.pausing());
    terminal.type("\x1b");
    std::this_thread::sleep_for(300ms);
    terminal.send_signal(SIGTERM);
    EXPECT_TRUE(ended_by(terminal.wait(), SIGTERM));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

#ifdef SIGNALLED_BEFORE_A_SLEEP
// A signal that comes while the pause is busy, after its look at which signals have come and
// before it sleeps (here while it waits for the rest of a key after an Escape), is not lost: it
// wakes that sleep at once, and ends the program.
TEST(Signals, ComingWhileThePauseIsBusyAreNotLost)
{
    Terminal terminal(preloading(SIGNALLED_BEFORE_A_SLEEP, {PAUSE_PROBE, "10000"}));
    ASSERT_TRUE(terminal.screen_starts_with("ready"));
    ASSERT_TRUE(terminal.pausing());
    terminal.type("\x1b");
    EXPECT_TRUE(ended_by(terminal.wait(5s), SIGTERM));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

// The times the program has given up the processor, as Linux counts them.
long context_switches(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    long total = 0;
    for (std::string line; std::getline(status, line);)
        if (line.find("ctxt_switches:") != std::string::npos)
            total += std::stol(line.substr(line.find(':') + 1));
    return total;
}

// The pause sleeps: in a second of it the program wakes about ten times, for its look at who
// has the terminal, not hundreds.
TEST(Terminal, PauseSleeps)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    const long before = context_switches(terminal.pid());
    std::this_thread::sleep_for(1s);
    EXPECT_LT(context_switches(terminal.pid()) - before, 100);
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), "k", 0, 0ms));
}

#ifdef SIGNALLED_AT_THE_CLOSE
// After the pause the signals have their own actions back: one that comes as the program ends
// ends it by its default action.
TEST(Signals, HaveTheirActionsBackAfterThePause)
{
    Terminal terminal(preloading(SIGNALLED_AT_THE_CLOSE, command("celsius_to_fahrenheit")));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("k");
    EXPECT_TRUE(ended_by(terminal.wait(), SIGTERM));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

// What the shell does with the terminal while the program is stopped.
enum class Shell {
    leaves,          // nothing: the mode the program left (a SIGSTOP that no shell answered)
    restores,        // puts back the mode it keeps for the job, as shells do after SIGSTOP
    changes,         // a new mode, as `stty intr ^X -ixon min 5 time 3` typed at the prompt makes
    tweaks,          // one setting of the mode the program left, as `stty -F /dev/pts/N -icrnl`
    tweaks_control,  // one control setting of it, as `stty -F /dev/pts/N cstopb`
};

struct Stop {
    const char* name;
    const char* key;    // typed to stop, or
    int signal_number;  // sent to stop
    Shell shell = Shell::leaves;
};

void PrintTo(const Stop& s, std::ostream* os)
{
    *os << s.name;
}

termios changed_by_stty(termios mode)
{
    mode.c_cc[VINTR] = '\x18';
    mode.c_iflag &= ~IXON;
    mode.c_cc[VMIN] = 5;
    mode.c_cc[VTIME] = 3;
    return mode;
}

class Stopped : public testing::TestWithParam<Stop> {};

// Stopped at the pause by a signal it can catch, the program leaves the terminal to the shell
// in its normal mode; SIGSTOP cannot be caught, so the program finds whatever mode the shell
// left. fg brings the pause back, and a key then ends it, leaving the terminal in the mode it
// found on fg, which is the shell's from then on unless it is the pause mode unchanged.
TEST_P(Stopped, PauseAgainOnFg)
{
    const Stop& stop = GetParam();
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    if (stop.key)
        terminal.type(stop.key);
    else
        terminal.send_signal(stop.signal_number);
    const int status = terminal.wait_stopped();
    ASSERT_TRUE(stopped_by(status, stop.key ? SIGTSTP : stop.signal_number));
    if (stop.signal_number != SIGSTOP) {
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    }
    termios normal = stop.shell == Shell::changes ? changed_by_stty(terminal.mode_before())
                                                  : terminal.mode_before();
    if (stop.shell == Shell::tweaks) {
        normal = terminal.mode();
        normal.c_iflag &= ~ICRNL;
    }
    if (stop.shell == Shell::tweaks_control) {
        normal = terminal.mode();
        normal.c_cflag |= CSTOPB;
    }
    if (stop.shell != Shell::leaves)
        terminal.set_mode(normal);

    terminal.foreground();
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, normal));
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
    EXPECT_EQ(terminal.unread_input(), "");
}

// The terminal's erase key changed from outside while the program waits (stty -F from another
// terminal): the key, typed past the wait's next look at the terminal, which must leave the
// change alone, ends the pause with that change kept, and line mode and echo back.
void expect_a_change_from_outside_kept(Terminal& terminal)
{
    termios changed = terminal.mode();
    changed.c_cc[VERASE] = '\b';
    terminal.set_mode(changed);
    termios expected = terminal.mode_before();
    expected.c_cc[VERASE] = '\b';
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, expected, "k", 0, 300ms));
}

// Paused again after a stop and fg, the program owns the terminal's mode as before: a change
// from outside is then the owner's own too, and stays, with line mode and echo back at the key.
TEST(Stopped, KeepsAChangeMadeFromOutsideAfterFg)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("\x1a");
    ASSERT_TRUE(stopped_by(terminal.wait_stopped(), SIGTSTP));
    terminal.foreground();
    ASSERT_TRUE(terminal.pausing());
    // Past the wait's first look after fg.
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(expect_a_change_from_outside_kept(terminal));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Stopped, testing::Values(
    Stop{"ctrl_z", "\x1a", 0},
    Stop{"ctrl_z_then_stty", "\x1a", 0, Shell::changes},
    Stop{"sigtstp", nullptr, SIGTSTP},
    Stop{"sigttin", nullptr, SIGTTIN},
    Stop{"sigttou", nullptr, SIGTTOU},
    Stop{"sigstop_unanswered", nullptr, SIGSTOP},
    Stop{"sigstop", nullptr, SIGSTOP, Shell::restores},
    Stop{"sigstop_then_stty", nullptr, SIGSTOP, Shell::changes},
    // Even with echo and line mode still off, the mode so changed is the normal one from then.
    Stop{"sigstop_then_stty_of_the_pause_mode", nullptr, SIGSTOP, Shell::tweaks},
    Stop{"sigstop_then_stty_of_the_pause_modes_control", nullptr, SIGSTOP, Shell::tweaks_control}),
    [](const testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });
// clang-format on

// fg straight after bg, as a user types them, can come before the job has stopped: the shell
// then takes the job to be running and hands it the terminal without SIGCONT.
class ContinuedBehind : public testing::TestWithParam<bool> {};

// Continued behind the shell (bg), the program stops by SIGTTIN as any reader of the terminal
// does there, without a change of the mode the shell uses; fg brings the pause back.
TEST_P(ContinuedBehind, StopsUntilFg)
{
    const bool fg_at_once = GetParam();
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("\x1a");
    ASSERT_NE(terminal.wait_stopped(), -1);
    terminal.background();
    if (fg_at_once) {
        terminal.foreground();
    } else {
        const int status = terminal.wait_stopped();
        ASSERT_TRUE(stopped_by(status, SIGTTIN));
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
        terminal.foreground();
    }
    // Where the job stopped after all, the shell tells the user, who types fg once more.
    if (fg_at_once && terminal.wait_stopped(1s) != -1)
        terminal.foreground();
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}

INSTANTIATE_TEST_SUITE_P(Fg, ContinuedBehind, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "at_once" : "once_stopped");
                         });

#ifdef STOPPED_BEFORE_THE_KEY_IS_READ
// Stopped (SIGSTOP) between the wait that saw the key and its read, and continued behind the
// shell (bg): the read is refused there, and the program stops as any reader behind the
// foreground does; fg brings the pause back, and the key, still unread, ends it.
TEST(ContinuedBehind, StopsWhenStoppedBeforeTheKeyIsRead)
{
    Terminal terminal(preloading(STOPPED_BEFORE_THE_KEY_IS_READ, command("celsius_to_fahrenheit")),
                      Start().input_from_pipe("37\n"));
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT CELSIUS_RESULT "98.599998"));
    ASSERT_TRUE(terminal.pausing());
    terminal.type("k");
    int status = terminal.wait_stopped();
    ASSERT_TRUE(stopped_by(status, SIGSTOP));
    terminal.background();
    status = terminal.wait_stopped();
    ASSERT_TRUE(stopped_by(status, SIGTTIN));
    terminal.foreground();
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}
#endif

// Stopped at the pause with SIGHUP ignored (nohup), the terminal gone (its window closed), and
// then continued: the program ends, as it does at a hang-up while it waits, instead of
// stopping again for a terminal that cannot come back.
TEST(Stopped, EndsWhenContinuedAfterAHangUp)
{
    Terminal terminal(command("celsius_to_fahrenheit"), Start().ignoring({SIGHUP}));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("\x1a");
    ASSERT_NE(terminal.wait_stopped(), -1);
    terminal.hang_up();
    terminal.background();
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
}

// With SIGTTIN ignored at start a reader behind the foreground cannot stop: continued there
// (bg), the program ends, leaving the shell's mode alone.
TEST(ContinuedBehind, EndsWithSigttinIgnoredAtStart)
{
    Terminal terminal(command("celsius_to_fahrenheit"), Start().ignoring({SIGTTIN}));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("\x1a");
    ASSERT_NE(terminal.wait_stopped(), -1);
    terminal.background();
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

// Outside the foreground the terminal's mode is the foreground program's: an ending signal
// that comes then ends the program without touching it.
TEST(Stopped, ModeOfTheForegroundStaysWhenEndedBehind)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(SIGSTOP);
    ASSERT_NE(terminal.wait_stopped(), -1);
    // An editor in the foreground: no echo, but line mode kept.
    termios editor = terminal.mode_before();
    editor.c_lflag &= ~ECHO;
    terminal.set_mode(editor);
    terminal.send_signal(SIGTERM);
    terminal.background();
    EXPECT_TRUE(ended_by(terminal.wait(), SIGTERM));
    EXPECT_TRUE(same_mode(terminal.mode(), editor));
}

// The terminal's own session leader (script -c, ssh -t, xterm -e) is in an orphaned process
// group, where the kernel drops the stop of Ctrl-Z: the pause then goes on as before.
TEST(SessionLeader, PauseHoldsWhereTheStopIsDropped)
{
    Terminal terminal(command("celsius_to_fahrenheit"), Start().as(Start::Job::session_leader));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.type("\x1a");
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(terminal.running());
    EXPECT_TRUE(terminal.pausing(0ms));
    terminal.type("x");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
}

// A change of the mode from outside during the pause: the key puts back each of the pause's own
// settings (line mode, echo, IEXTEN, IXON, VMIN, VTIME) that still has the pause's value, and
// leaves every other setting as the change made it.
struct OutsideChange {
    const char* name;
    termios (*change)(termios pause, const termios& before);
    termios (*expected)(termios before);
    const char* key;
};

void PrintTo(const OutsideChange& c, std::ostream* os)
{
    *os << c.name;
}

class OutsideChanges : public testing::TestWithParam<OutsideChange> {};

TEST_P(OutsideChanges, StayAfterThePause)
{
    const OutsideChange& c = GetParam();
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.set_mode(c.change(terminal.mode(), terminal.mode_before()));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(terminal.running());
    terminal.type(c.key);
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), c.expected(terminal.mode_before())));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OutsideChanges, testing::Values(
    // stty -F /dev/pts/N -isig: a setting the pause does not own.
    OutsideChange{"signal_keys_off",
        [](termios pause, const termios&) { pause.c_lflag &= ~ISIG; return pause; },
        [](termios before) { before.c_lflag &= ~ISIG; return before; }, "k"},
    // stty -F /dev/pts/N echo: one of the pause's own settings, given its normal value.
    OutsideChange{"echo_back",
        [](termios pause, const termios&) { pause.c_lflag |= ECHO; return pause; },
        [](termios before) { return before; }, "k"},
    // stty -F /dev/pts/N sane, or the mode saved before: all of the normal mode back, which
    // makes the key a line.
    OutsideChange{"normal_mode_back",
        [](termios, const termios& before) { return before; },
        [](termios before) { return before; }, "k\n"},
    // stty -F /dev/pts/N -echo -icanon min 5 time 2 (a program's own raw mode): the pause's own
    // settings with values of their own stay too.
    OutsideChange{"own_values_of_the_pause_settings",
        [](termios pause, const termios&) { pause.c_cc[VMIN] = 5; pause.c_cc[VTIME] = 2; return pause; },
        [](termios before) { before.c_cc[VMIN] = 5; before.c_cc[VTIME] = 2; return before; },
        "k"}),
    [](const testing::TestParamInfo<OutsideChange>& info) { return std::string(info.param.name); });
// clang-format on

#ifdef KEY_TAKEN_BY_ANOTHER_READER
// Another reader of the terminal takes the key between the program's wait and its read (two
// programs of one job at their pause): the pause goes on as before, the next key ends it, and
// a signal still acts (the read does not wait for a key).
TEST(Terminal, PauseGoesOnWhenAnotherReaderTakesTheKey)
{
    for (const bool by_key : {true, false}) {
        Terminal terminal(
            preloading(KEY_TAKEN_BY_ANOTHER_READER, command("celsius_to_fahrenheit")));
        ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
        terminal.type("a");
        if (by_key) {
            ASSERT_NO_FATAL_FAILURE(
                expect_key_ends_pause(terminal, terminal.mode_before(), "k", 0, 300ms));
            EXPECT_EQ(terminal.unread_input(), "");
        } else {
            std::this_thread::sleep_for(300ms);
            terminal.send_signal(SIGTERM);
            EXPECT_TRUE(ended_by(terminal.wait(), SIGTERM));
            EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
        }
    }
}
#endif

// In a PID namespace of its own (unshare -p, a container started from a terminal) the
// terminal's foreground and the program's own group are both outside it, and both read as 0:
// the program is in the foreground all the same, and pauses.
TEST(Terminal, PausesInAPidNamespace)
{
    if (std::system("unshare -r -p -f true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unshare -r -p -f cannot make a PID namespace here";
    std::vector<std::string> argv = {"unshare", "-r", "-p", "-f"};
    for (const std::string& word : command("celsius_to_fahrenheit"))
        argv.push_back(word);
    Terminal terminal(argv);
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), "k", 0, 300ms));
}

// A parent that leaks descriptors puts the program's terminal above the range select takes.
TEST(Terminal, PausesWithManyInheritedDescriptors)
{
    Terminal terminal(command("celsius_to_fahrenheit"), Start().inheriting_descriptors_up_to(1100));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
}

// Standard input that cannot be read is an error of its own, shown before the pause: a
// directory, or no standard input at all (`prog <&-`), where the terminal the pause opens takes
// descriptor 0.
struct Unreadable {
    const char* name;
    Start start;
    const char* reason;
};

void PrintTo(const Unreadable& u, std::ostream* os)
{
    *os << u.name;
}

class ReadError : public testing::TestWithParam<Unreadable> {};

TEST_P(ReadError, IsShownAndThePauseFollows)
{
    Terminal terminal(command("celsius_to_fahrenheit"), GetParam().start);
    const std::string shown = CELSIUS_PROMPT "celsius_to_fahrenheit: " READ_ERROR ": " +
                              std::string(GetParam().reason) + "\r\n";
    ASSERT_TRUE(terminal.screen_starts_with(shown));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before(), "k", 1));
    EXPECT_EQ(terminal.screen(), shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadError, testing::Values(
    Unreadable{"directory", Start().input_from_directory(), "Is a directory"},
    Unreadable{"closed", Start().input_closed(), "Bad file descriptor"}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });
// clang-format on

// Each program brought to its pause: what is typed, the last text it shows, and the first line
// it shows before it reads what is typed; found from its runs through pipes with its example
// and with nothing, so that every program the build makes is taken as it is.
struct Paused {
    std::string program;
    std::string typed;
    std::string shown;
    std::string prompt;
};

Paused paused(const ProgramExample& example)
{
    Paused p{example.program, typed(example), "", ""};
    const std::string before_input = run(p.program, "").out;
    p.prompt = before_input.substr(0, before_input.find('\n'));
    // On screen, what is typed stands between the prompt and the rest of that line.
    const std::string out = run(p.program, p.typed).out;
    p.shown = out.substr(out.rfind('\n') + 1);
    if (p.shown.starts_with(p.prompt) && p.shown.size() > p.prompt.size())
        p.shown.erase(0, p.prompt.size());
    return p;
}

void bring_to_pause(Terminal& terminal, const Paused& p, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE())
{
    const testing::ScopedTrace trace(file, line, "bring_to_pause");
    terminal.type(p.typed);
    ASSERT_TRUE(terminal.screen_shows(p.shown));
    ASSERT_TRUE(terminal.pausing());
}

class EveryProgram : public testing::TestWithParam<ProgramExample> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(paused_.shown.empty()) << paused_.program << " wrote nothing to a pipe";
    }
    const Paused paused_ = paused(GetParam());
};

// The process that started this one has ended (fish -c 'cmd & sleep 1', a script's
// subprocess), and the shell has taken the terminal back without a word to it: the program puts
// the terminal's normal mode back and ends.
TEST_P(EveryProgram, EndsWhenTheTerminalIsTakenWhileItWaits)
{
    Terminal terminal(command(paused_.program));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal, paused_));
    terminal.take_back();
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "");
}

// A second Ctrl-Z after fg stops the program again, as the first did.
TEST_P(EveryProgram, StopsAgainAfterFg)
{
    Terminal terminal(command(paused_.program));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal, paused_));
    for (int stop = 0; stop < 2; ++stop) {
        terminal.type("\x1a");
        const int status = terminal.wait_stopped();
        ASSERT_TRUE(stopped_by(status, SIGTSTP)) << "stop " << stop;
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
        terminal.foreground();
        ASSERT_TRUE(terminal.pausing());
    }
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
}

// The terminal goes away (its window closed) while the program waits with SIGHUP ignored, as
// under nohup: the program ends instead of waiting for a key that cannot come.
TEST_P(EveryProgram, EndsAtAHangUpWithSighupIgnored)
{
    Terminal terminal(command(paused_.program), Start().ignoring({SIGHUP}));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal, paused_));
    terminal.hang_up();
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
}

#ifdef LEAVING_LAUNCHER
// The command under sh that starts it through the launcher, which ends while it waits.
std::vector<std::string> launched(const std::vector<std::string>& command)
{
    std::vector<std::string> argv = {"/bin/sh", "-c", LEAVING_LAUNCHER " \"$@\"; exec sleep 60",
                                     "sh"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

// The program's parent process ends while it waits, and nobody takes the terminal back
// (a script that goes on with something else, in the same foreground): the pause ends all the
// same, with the terminal's mode put back, as it must be before a shell that takes the terminal
// back reads it.
TEST_P(EveryProgram, EndsWhenItsLauncherEnds)
{
    Terminal terminal(launched(command(paused_.program)));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal, paused_));
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 20s));
    EXPECT_EQ(terminal.unread_input(), "");
}

// The same with SIGCHLD, the signal that tells the program of it, ignored at start (by env,
// after sh, which would give it its default action back).
TEST(Terminal, PauseEndsWhenItsLauncherEndsWithSigchldIgnoredAtStart)
{
    std::vector<std::string> argv = {"/usr/bin/env", "--ignore-signal=CHLD"};
    for (const std::string& word : command("celsius_to_fahrenheit"))
        argv.push_back(word);
    Terminal terminal(launched(argv));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 20s));
}
#endif

#if defined(LEAVING_LAUNCHER) && defined(PARENT_GONE_BEFORE_THE_NOTICE)
// The launcher ends just before the program asks to be told of it, at the start of the pause:
// the program knows all the same, and does not pause.
TEST(Launcher, EndedAsThePauseBeginsNoPause)
{
    Terminal terminal(
        launched(preloading(PARENT_GONE_BEFORE_THE_NOTICE, command("celsius_to_fahrenheit"))));
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT));
    terminal.type("37\n");
    ASSERT_TRUE(terminal.screen_starts_with(CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998"));
    EXPECT_FALSE(terminal.pausing(1s));
    terminal.type("k");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "k");
}

// The terminal's mode is back the moment the launcher ends, in the signal's handler, before
// its shell can read it: not once the program goes on after its wait, which a loaded machine
// may hold (here for five seconds).
TEST(Launcher, ItsEndPutsTheModeBackAtOnce)
{
    Terminal terminal(launched(preloading(SLOW_AFTER_A_SIGNAL, command("celsius_to_fahrenheit"))));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    EXPECT_TRUE(terminal.mode_comes_to(terminal.mode_before(), 2500ms));
}
#endif

// The terminal's erase key changed from outside while the program waits (stty -F from another
// terminal): the key ends the pause with that change kept, and line mode and echo back.
TEST_P(EveryProgram, KeepsAChangeMadeFromOutside)
{
    Terminal terminal(command(paused_.program));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal, paused_));
    ASSERT_NO_FATAL_FAILURE(expect_a_change_from_outside_kept(terminal));
}

#ifdef TERMINAL_TAKEN_AT_FIRST_CHANGE
std::vector<std::string> taken_at_first_change(const std::string& program)
{
    return preloading(TERMINAL_TAKEN_AT_FIRST_CHANGE, command(program));
}

// The terminal passes to the shell just before the program first sets its pause mode: the
// change, from outside the foreground, is refused, and the program stops as any job that
// changes its terminal from behind; fg brings the pause.
TEST_P(EveryProgram, SetsNoModeFromOutsideTheForeground)
{
    Terminal terminal(taken_at_first_change(paused_.program));
    terminal.type(paused_.typed);
    const int status = terminal.wait_stopped();
    ASSERT_TRUE(stopped_by(status, SIGTTOU));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    terminal.foreground();
    ASSERT_TRUE(terminal.screen_shows(paused_.shown));
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
}

// The same with SIGTTOU ignored at start, where the kernel would let the change through: the
// program still leaves the shell's mode alone, not for a moment setting its own there, and
// ends without a pause.
TEST_P(EveryProgram, SetsNoModeFromOutsideTheForegroundWithSigttouIgnored)
{
    Terminal terminal(taken_at_first_change(paused_.program), Start().ignoring({SIGTTOU}));
    terminal.type(paused_.typed);
    EXPECT_FALSE(terminal.pausing(20s)) << "the pause mode was set on the shell's terminal";
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}
#endif

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(every_program),
                         [](const testing::TestParamInfo<ProgramExample>& info) {
                             return std::string(info.param.program);
                         });

#ifdef LEAVING_LAUNCHER
// An interactive shell, started with no start-up files.
struct InteractiveShell {
    const char* name;
    std::vector<std::string> argv;
};

// clang-format off
const InteractiveShell shells[] = {
    {"bash", {"bash", "--norc", "--noprofile", "-i"}},
    {"dash", {"dash", "-i"}},
    {"zsh", {"zsh", "-f", "-i"}},
    {"mksh", {"mksh", "-i"}},
    {"busybox_ash", {"busybox", "ash", "-i"}},
    {"fish", {"fish", "--no-config", "-i", "-C", "function fish_prompt; echo -n '$ '; end"}},
};
// clang-format on

// What `stty -g` prints, run by the shell at its prompt.
std::string stty_g(Terminal& shell, int& marks)
{
    // Quoted where it is typed, so that only the output shows it whole.
    const std::string mark = std::to_string(++marks);
    shell.type("stty -g; echo mark''" + mark + "\n");
    const std::string end = "\nmark" + mark + "\r\n";
    if (!shell.screen_shows(end))
        return "no answer: " + shell.screen();
    // The line before the mark, which may begin with a prompt where the shell echoes the
    // command only after it.
    const std::string& screen = shell.screen();
    const std::size_t at = screen.find(end);
    const std::size_t start = screen.rfind('\n', at - 1) + 1;
    const std::string line = screen.substr(start, at - start);
    std::smatch mode;
    if (!std::regex_search(line, mode, std::regex("([0-9a-f]+:){20,}[0-9a-f]+")))
        return "no mode in: " + line;
    return mode.str();
}

void PrintTo(const InteractiveShell& shell, std::ostream* os)
{
    *os << shell.name;
}

class LaunchedFromAShell
    : public testing::TestWithParam<std::tuple<InteractiveShell, ProgramExample>> {};

// A shell starts a launcher that starts the program and ends while it waits (a script's
// subprocess.Popen, fish -c 'cmd & sleep 1'); the shell takes the terminal back and reads its
// mode at once. The mode the shell then has is the one it had before where the program has put
// its own back first. That is a race between the program and the shell, both woken by the
// launcher's end, which the program wins most often but not always, and least often on a busy
// machine: a measurement, not a test, run on purpose with
// --gtest_also_run_disabled_tests --gtest_filter='*LaunchedFromAShell*' --gtest_repeat=N.
TEST_P(LaunchedFromAShell, DISABLED_LeavesTheShellItsMode)
{
    const auto& [shell, example] = GetParam();
    const Paused p = paused(example);
    std::vector<std::string> argv = {"/usr/bin/env",       "PS1=$ ",
                                     "HISTFILE=/dev/null", "ENV=/dev/null",
                                     "INPUTRC=/dev/null",  "TERM=dumb"};
    argv.insert(argv.end(), shell.argv.begin(), shell.argv.end());
    Terminal terminal(argv);
    int marks = 0;
    const std::string before = stty_g(terminal, marks);
    std::string line = LEAVING_LAUNCHER;
    for (const std::string& word : command(p.program))
        line += " " + word;
    terminal.type(line + "; echo laun''ched\n");
    ASSERT_TRUE(terminal.screen_shows(p.prompt)) << terminal.screen();
    terminal.type(p.typed);
    ASSERT_TRUE(terminal.screen_shows("launched\r\n")) << terminal.screen();
    EXPECT_EQ(stty_g(terminal, marks), before);
    EXPECT_EQ(stty_g(terminal, marks), before);
    terminal.type("exit\n");
    EXPECT_TRUE(exited_with(terminal.wait(), 0)) << terminal.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Shells, LaunchedFromAShell,
    testing::Combine(testing::ValuesIn(shells), testing::ValuesIn(every_program)),
    [](const testing::TestParamInfo<std::tuple<InteractiveShell, ProgramExample>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).program;
    });
#endif

class TwoEndingSignals : public testing::TestWithParam<std::pair<int, int>> {};

// Two ending signals that come while the program is stopped are both there once it is
// continued: whichever came first, the program ends by the earlier in its own order, and its
// parent sees that status every time. The order is Linux's numbers, but that SIGPOLL, SIGPWR
// and SIGSTKFLT, which not every system has, come after the other standard signals.
// (The kernel's own order for pending signals is neither: the synchronous ones first, SIGILL,
// SIGTRAP, SIGBUS, SIGFPE, SIGSEGV and SIGSYS, then the lower number.)
TEST_P(TwoEndingSignals, TheEarlierInTheProgramsOrderEndsIt)
{
    const auto [earlier, later] = GetParam();
    for (const auto& [first, second] : {std::pair{later, earlier}, std::pair{earlier, later}}) {
        Terminal terminal(command("celsius_to_fahrenheit"));
        ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
        terminal.send_signal(SIGSTOP);
        ASSERT_NE(terminal.wait_stopped(), -1);
        terminal.send_signal(first);
        terminal.send_signal(second);
        terminal.foreground();
        EXPECT_TRUE(ended_by(terminal.wait(), earlier)) << sigabbrev_np(first) << " first";
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    }
}

// Each signal and the next one in that order of those whose default action ends the process,
// beyond a gap in the numbers, and where the order is not the numbers': SIGSYS (31) before
// SIGPOLL (29) and SIGPWR (30), SIGXCPU (24) before SIGSTKFLT (16).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Pairs, TwoEndingSignals, testing::Values(
    std::pair{SIGHUP, SIGINT}, std::pair{SIGINT, SIGQUIT}, std::pair{SIGQUIT, SIGILL},
    std::pair{SIGILL, SIGTRAP}, std::pair{SIGTRAP, SIGABRT}, std::pair{SIGABRT, SIGBUS},
    std::pair{SIGBUS, SIGFPE}, std::pair{SIGFPE, SIGUSR1}, std::pair{SIGUSR1, SIGSEGV},
    std::pair{SIGSEGV, SIGUSR2}, std::pair{SIGUSR2, SIGPIPE}, std::pair{SIGPIPE, SIGALRM},
    std::pair{SIGALRM, SIGTERM}, std::pair{SIGTERM, SIGXCPU}, std::pair{SIGXCPU, SIGXFSZ},
    std::pair{SIGXFSZ, SIGVTALRM}, std::pair{SIGVTALRM, SIGPROF}, std::pair{SIGPROF, SIGSYS},
    std::pair{SIGSYS, SIGPOLL}, std::pair{SIGPOLL, SIGPWR}, std::pair{SIGPWR, SIGSTKFLT},
    std::pair{SIGXCPU, SIGSTKFLT}, std::pair{SIGHUP, SIGSTKFLT}),
    [](const testing::TestParamInfo<std::pair<int, int>>& info) {
        return std::string(sigabbrev_np(info.param.first)) + "_" + sigabbrev_np(info.param.second);
    });
// clang-format on

// Only both SIGINT and SIGQUIT ignored mark a `cmd &` without job control: a run started with
// either alone ignored (trap '' QUIT) is in the foreground, and pauses.
TEST(Terminal, PausesWithSigintOrSigquitAloneIgnored)
{
    for (const int ignored : {SIGINT, SIGQUIT}) {
        Terminal terminal(command("celsius_to_fahrenheit"), Start().ignoring({ignored}));
        ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
        ASSERT_NO_FATAL_FAILURE(
            expect_key_ends_pause(terminal, terminal.mode_before(), "k", 0, 300ms));
    }
}

// The signals a process has blocked, as Linux shows them.
sigset_t blocked_signals(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    sigset_t blocked;
    sigemptyset(&blocked);
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigBlk:")) {
            const unsigned long long bits = std::stoull(line.substr(7), nullptr, 16);
            for (int s = 1; s <= 64; ++s)
                if (bits >> (s - 1) & 1)
                    sigaddset(&blocked, s);
        }
    return blocked;
}

// The pause leaves the process with the descriptors it had, for a caller that goes on after it:
// the terminal it opened for the wait is closed again.
TEST(Terminal, PauseClosesWhatItOpened)
{
    Terminal terminal({PAUSE_PROBE, "100", "descriptors"});
    ASSERT_TRUE(terminal.screen_starts_with("ready"));
    ASSERT_TRUE(terminal.pausing());
    terminal.type("k");
    EXPECT_TRUE(exited_with(terminal.wait(), 0));
    const std::string screen = terminal.screen();
    long before = -1, after = -2;
    ASSERT_EQ(std::sscanf(screen.c_str(), "ready descriptors: %ld before the pause, %ld after",
                          &before, &after),
              2)
        << screen;
    EXPECT_EQ(after, before) << screen;
}

// A lone Escape ends the pause once the rest of a key is late, whatever the caller left on the
// stack (here all ones), with the wait on poll and on pselect: the wait watches the terminal
// alone, not standard input too, which here is a pipe at its end and always ready.
TEST(Terminal, LoneEscapeEndsThePauseWhateverTheStackHeld)
{
    for (const char* probe : {PAUSE_PROBE, PAUSE_PROBE_PSELECT}) {
        Terminal terminal({probe, "100", "dirty"}, Start().input_from_pipe(""));
        ASSERT_TRUE(terminal.screen_starts_with("ready")) << probe;
        ASSERT_TRUE(terminal.pausing()) << probe;
        terminal.type("\x1b");
        EXPECT_TRUE(exited_with(terminal.wait(10s), 0)) << probe;
        EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before())) << probe;
    }
}

// Stopped by Ctrl-Z, the program has blocked the pause's own signals but the stop's, and no
// other: SIGWINCH and SIGURG, which it leaves alone, are as the caller had them (not blocked),
// whatever the caller left on the stack (here all ones).
TEST(Stopped, BlocksThePausesOwnSignalsAlone)
{
    Terminal terminal({PAUSE_PROBE, "100", "dirty"});
    ASSERT_TRUE(terminal.screen_starts_with("ready"));
    ASSERT_TRUE(terminal.pausing());
    terminal.type("\x1a");
    ASSERT_NE(terminal.wait_stopped(), -1);
    const sigset_t blocked = blocked_signals(terminal.pid());
    EXPECT_TRUE(sigismember(&blocked, SIGTERM));
    EXPECT_TRUE(sigismember(&blocked, SIGCHLD));
    for (const int s : {SIGWINCH, SIGURG, SIGTSTP, SIGCONT})
        EXPECT_FALSE(sigismember(&blocked, s)) << sigabbrev_np(s);
    terminal.foreground();
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, terminal.mode_before()));
}

// Echo switched on from outside while the program is stopped (SIGSTOP, which it cannot
// answer), the rest of the pause mode kept: on fg the pause mode is set again, and the key is
// not shown; the mode found on fg is the one left after the key.
TEST(Stopped, PauseModeAgainAfterEchoSwitchedOnFromOutside)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(SIGSTOP);
    ASSERT_NE(terminal.wait_stopped(), -1);
    termios echoing = terminal.mode();
    echoing.c_lflag |= ECHO;
    terminal.set_mode(echoing);
    terminal.foreground();
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, echoing));
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
}

// The wait's own poll fails (no descriptor allowed to it: its limit lowered to 0 from outside,
// as prlimit --nofile=0 does): the pause ends, with the terminal's mode back, instead of trying
// again for ever. (select takes no notice of the limit: not a test of the pselect build.) The
// leak check of a sanitized build, which reads /proc at the exit, is left out: without
// descriptors it could only fail.
TEST(Terminal, PauseEndsWhenItsPollFails)
{
    std::vector<std::string> argv = {"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"};
    for (const std::string& word : command("celsius_to_fahrenheit"))
        argv.push_back(word);
    Terminal terminal(argv);
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    rlimit limit{};
    ASSERT_EQ(prlimit(terminal.pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = 0;
    ASSERT_EQ(prlimit(terminal.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    EXPECT_TRUE(exited_with(terminal.wait(), 0)) << terminal.screen();
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
}

struct SettingChange {
    const char* name;
    void (*change)(termios& mode);
};

void PrintTo(const SettingChange& c, std::ostream* os)
{
    *os << c.name;
}

class ChangedWhileStopped : public testing::TestWithParam<SettingChange> {};

// One setting of the pause mode changed from outside while the program is stopped (SIGSTOP,
// which it cannot answer), to a higher value or a lower one, in each part of the mode: on fg
// the mode so changed is the normal one from then on, set again without line mode and echo,
// and the key leaves it as it was on fg.
TEST_P(ChangedWhileStopped, IsTheNormalModeFromThen)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(SIGSTOP);
    ASSERT_NE(terminal.wait_stopped(), -1);
    termios changed = terminal.mode();
    GetParam().change(changed);
    terminal.set_mode(changed);
    ASSERT_TRUE(same_mode(terminal.mode(), changed)) << "the terminal did not take the change";
    terminal.foreground();
    ASSERT_NO_FATAL_FAILURE(expect_key_ends_pause(terminal, changed));
    EXPECT_EQ(terminal.screen(), CELSIUS_PROMPT "37\r\n" CELSIUS_RESULT "98.599998");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ChangedWhileStopped, testing::Values(
    SettingChange{"input_flag_up", [](termios& m) { m.c_iflag |= IGNCR; }},
    SettingChange{"output_flag_up", [](termios& m) { m.c_oflag |= OCRNL; }},
    SettingChange{"output_flag_down", [](termios& m) { m.c_oflag &= ~OPOST; }},
    SettingChange{"local_flag_down", [](termios& m) { m.c_lflag &= ~ECHOK; }},
    SettingChange{"control_character_up", [](termios& m) { m.c_cc[VKILL] = 0x7e; }},
    SettingChange{"control_character_down", [](termios& m) { m.c_cc[VERASE] = 0x01; }},
    SettingChange{"speed_up", [](termios& m) { cfsetspeed(&m, B115200); }},
    SettingChange{"speed_down", [](termios& m) { cfsetspeed(&m, B1200); }}),
    [](const testing::TestParamInfo<SettingChange>& info) { return std::string(info.param.name); });
// clang-format on

// What Linux says of a process: its state letter (R, S, T, Z...) and its parent, or state 0
// once it has gone.
struct ProcessState {
    char state = 0;
    pid_t parent = 0;
};

ProcessState process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return {};
    // The name, in parentheses, may hold anything; the fields after it are plain.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    ProcessState found;
    fields >> found.state >> found.parent;
    return found;
}

bool has_ended(pid_t pid)
{
    const char state = process_state(pid).state;
    return state == 0 || state == 'Z' || state == 'X';
}

// Waits until the condition holds, or false at the deadline.
template <typename Condition>
bool comes_true(Condition condition, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The pause's mode is the terminal's normal one with its own settings alone changed: line
// mode, echo, IEXTEN and IXON off, and a read waits for one byte (VMIN 1) with no time limit
// (VTIME 0), whatever the normal mode has there. It is the mode that a SIGKILL, which nothing
// can catch, leaves behind.
TEST(Terminal, PauseModeChangesItsOwnSettingsAlone)
{
    Terminal terminal(command("celsius_to_fahrenheit"));
    ASSERT_TRUE(terminal.screen_shows(CELSIUS_PROMPT));
    // Not the pause's values: line mode reads neither.
    termios normal = terminal.mode_before();
    normal.c_cc[VMIN] = 4;
    normal.c_cc[VTIME] = 7;
    terminal.set_mode(normal);
    terminal.type("37\n");
    ASSERT_TRUE(terminal.screen_shows(CELSIUS_RESULT "98.599998"));
    ASSERT_TRUE(terminal.pausing());
    termios pause = normal;
    pause.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    pause.c_iflag &= ~IXON;
    pause.c_cc[VMIN] = 1;
    pause.c_cc[VTIME] = 0;
    EXPECT_TRUE(same_mode(terminal.mode(), pause));
    terminal.send_signal(SIGKILL);
    EXPECT_TRUE(ended_by(terminal.wait(), SIGKILL));
    EXPECT_TRUE(same_mode(terminal.mode(), pause));
}

#ifdef SLOW_AFTER_A_SIGNAL
// Whether the process sleeps in nanosleep, as Linux shows the system call it is in.
bool in_nanosleep(pid_t pid)
{
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    syscall >> number;
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// A signal and a key at once: the signal woke the wait, and the key comes before the program
// goes on (held here for five seconds after the signal). The signal ends the program, as it
// came first, and the key stays for the shell.
TEST(Terminal, SignalBeforeAKeyEndsTheProgramAndLeavesTheKey)
{
    Terminal terminal(preloading(SLOW_AFTER_A_SIGNAL, command("celsius_to_fahrenheit")));
    ASSERT_NO_FATAL_FAILURE(bring_to_pause(terminal));
    terminal.send_signal(SIGTERM);
    // A program that does not load the library (a static one) has ended by now.
    ASSERT_TRUE(comes_true(
        [&terminal] { return in_nanosleep(terminal.pid()) || has_ended(terminal.pid()); }));
    terminal.type("k");
    EXPECT_TRUE(ended_by(terminal.wait(), SIGTERM));
    EXPECT_TRUE(same_mode(terminal.mode(), terminal.mode_before()));
    EXPECT_EQ(terminal.unread_input(), "k");
}
#endif

// The child of parent other than the one given, once there is one; 0 at the deadline.
pid_t child_of(pid_t parent, pid_t other = 0)
{
    pid_t found = 0;
    comes_true([&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const pid_t pid = std::stoi(name);
            if (pid != other && process_state(pid).parent == parent) {
                found = pid;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Two programs on one terminal under an interactive shell: the first stopped by Ctrl-Z, the
// second pausing. The first, ended from outside by SIGTERM then SIGCONT, goes on in the
// background and ends: the mode it set is no longer its own, and the second's pause mode
// stays, which one key still ends.
TEST(TwoPrograms, TheStoppedOneEndingLeavesTheOthersPauseMode)
{
    Terminal shell({"/usr/bin/env", "PS1=$ ", "HISTFILE=/dev/null", "ENV=/dev/null", "TERM=dumb",
                    "bash", "--norc", "--noprofile", "--noediting", "-i"});
    ASSERT_TRUE(shell.screen_shows("$ "));
    std::string line;
    for (const std::string& word : command("celsius_to_fahrenheit"))
        line += word + " ";
    shell.type(line + "\n");
    const pid_t first = child_of(shell.pid());
    ASSERT_NE(first, 0);
    ASSERT_TRUE(shell.screen_shows(CELSIUS_PROMPT));
    shell.type("37\n");
    ASSERT_TRUE(shell.pausing());
    const termios pause = shell.mode();
    shell.type("\x1a");
    ASSERT_TRUE(comes_true([first] { return process_state(first).state == 'T'; }));
    ASSERT_TRUE(shell.screen_shows("Stopped"));

    shell.type(line + "\n");
    const pid_t second = child_of(shell.pid(), first);
    ASSERT_NE(second, 0);
    shell.type("37\n");
    ASSERT_TRUE(shell.pausing());
    ASSERT_TRUE(same_mode(shell.mode(), pause));

    ASSERT_EQ(kill(first, SIGTERM), 0);
    ASSERT_EQ(kill(first, SIGCONT), 0);
    ASSERT_TRUE(comes_true([first] { return has_ended(first); }));
    // Past the second's next look at the terminal.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(same_mode(shell.mode(), pause));
    EXPECT_FALSE(has_ended(second));
    shell.type("k");
    EXPECT_TRUE(comes_true([second] { return has_ended(second); }));
    EXPECT_TRUE(shell.screen_shows("Terminated"));
    shell.type("exit\n");
    EXPECT_TRUE(exited_with(shell.wait(), 0)) << shell.screen();
}

}  // namespace
