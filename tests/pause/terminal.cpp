#include "terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Named {
    tcflag_t bits;
    const char* name;
};

#define NAMED(flag)                                                                                \
    Named                                                                                          \
    {                                                                                              \
        flag, #flag                                                                                \
    }

// The flags of each field by name; a bit not named here is shown in hexadecimal.
const std::vector<Named> input_flags = {
    NAMED(IGNBRK),  NAMED(BRKINT), NAMED(IGNPAR), NAMED(PARMRK), NAMED(INPCK), NAMED(ISTRIP),
    NAMED(INLCR),   NAMED(IGNCR),  NAMED(ICRNL),  NAMED(IXON),   NAMED(IXANY), NAMED(IXOFF),
#ifdef IMAXBEL
    NAMED(IMAXBEL),
#endif
#ifdef IUTF8
    NAMED(IUTF8),
#endif
};
const std::vector<Named> output_flags = {NAMED(OPOST), NAMED(ONLCR), NAMED(OCRNL), NAMED(ONOCR),
                                         NAMED(ONLRET)};
const std::vector<Named> control_flags = {NAMED(CSIZE),  NAMED(CSTOPB), NAMED(CREAD), NAMED(PARENB),
                                          NAMED(PARODD), NAMED(HUPCL),  NAMED(CLOCAL)};
const std::vector<Named> local_flags = {
    NAMED(ISIG),    NAMED(ICANON), NAMED(ECHO),   NAMED(ECHOE),  NAMED(ECHOK),
    NAMED(ECHONL),  NAMED(NOFLSH), NAMED(TOSTOP), NAMED(IEXTEN),
#ifdef ECHOCTL
    NAMED(ECHOCTL),
#endif
#ifdef ECHOKE
    NAMED(ECHOKE),
#endif
};

struct NamedCharacter {
    std::size_t index;
    const char* name;
};

#define NAMED_CHARACTER(index)                                                                     \
    NamedCharacter                                                                                 \
    {                                                                                              \
        index, #index                                                                              \
    }

const std::vector<NamedCharacter> control_characters = {
    NAMED_CHARACTER(VINTR),    NAMED_CHARACTER(VQUIT),  NAMED_CHARACTER(VERASE),
    NAMED_CHARACTER(VKILL),    NAMED_CHARACTER(VEOF),   NAMED_CHARACTER(VTIME),
    NAMED_CHARACTER(VMIN),     NAMED_CHARACTER(VSTART), NAMED_CHARACTER(VSTOP),
    NAMED_CHARACTER(VSUSP),    NAMED_CHARACTER(VEOL),   NAMED_CHARACTER(VEOL2),
#ifdef VREPRINT
    NAMED_CHARACTER(VREPRINT),
#endif
#ifdef VWERASE
    NAMED_CHARACTER(VWERASE),
#endif
#ifdef VLNEXT
    NAMED_CHARACTER(VLNEXT),
#endif
#ifdef VDISCARD
    NAMED_CHARACTER(VDISCARD),
#endif
};

// The bits of one flag field set in one mode and not in the other, by name.
std::string flags_only_in(tcflag_t mine, tcflag_t other, const std::vector<Named>& names)
{
    std::ostringstream out;
    tcflag_t rest = mine & ~other;
    for (const Named& flag : names) {
        // CSIZE is a field of two bits: it differs when its value does.
        if ((flag.bits & (flag.bits - 1)) != 0) {
            if ((mine & flag.bits) != (other & flag.bits))
                out << " " << flag.name << "=0x" << std::hex << (mine & flag.bits) << std::dec;
            rest &= ~flag.bits;
        } else if ((rest & flag.bits) != 0) {
            out << " " << flag.name;
            rest &= ~flag.bits;
        }
    }
    if (rest != 0)
        out << " 0x" << std::hex << rest << std::dec;
    return out.str();
}

void compare_flags(std::ostream& out, const char* field, tcflag_t a, tcflag_t b,
                   const std::vector<Named>& names)
{
    if (a == b)
        return;
    const std::string first = flags_only_in(a, b, names);
    const std::string second = flags_only_in(b, a, names);
    out << "\n  " << field << ":";
    if (!first.empty())
        out << first << " set only in the first" << (second.empty() ? "" : ";");
    if (!second.empty())
        out << second << " set only in the second";
}

}  // namespace

testing::AssertionResult same_mode(const termios& a, const termios& b)
{
    std::ostringstream out;
    compare_flags(out, "c_iflag", a.c_iflag, b.c_iflag, input_flags);
    compare_flags(out, "c_oflag", a.c_oflag, b.c_oflag, output_flags);
    compare_flags(out, "c_cflag", a.c_cflag, b.c_cflag, control_flags);
    compare_flags(out, "c_lflag", a.c_lflag, b.c_lflag, local_flags);
    for (std::size_t i = 0; i < sizeof a.c_cc; ++i) {
        if (a.c_cc[i] == b.c_cc[i])
            continue;
        const auto named = std::find_if(control_characters.begin(), control_characters.end(),
                                        [i](const NamedCharacter& c) { return c.index == i; });
        out << "\n  c_cc[";
        if (named != control_characters.end())
            out << named->name;
        else
            out << i;
        out << "]: " << static_cast<int>(a.c_cc[i]) << " in the first, "
            << static_cast<int>(b.c_cc[i]) << " in the second";
    }
    if (cfgetispeed(&a) != cfgetispeed(&b))
        out << "\n  input speed: " << cfgetispeed(&a) << " and " << cfgetispeed(&b);
    if (cfgetospeed(&a) != cfgetospeed(&b))
        out << "\n  output speed: " << cfgetospeed(&a) << " and " << cfgetospeed(&b);
    if (out.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the modes differ:" << out.str();
}

std::string describe_status(int status)
{
    if (status == -1)
        return "still running at the deadline";
    if (WIFEXITED(status))
        return "exited " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by " + name_of_signal(WTERMSIG(status)) +
               (WCOREDUMP(status) ? " (core dumped)" : "");
    if (WIFSTOPPED(status))
        return "stopped by " + name_of_signal(WSTOPSIG(status));
    if (WIFCONTINUED(status))
        return "continued";
    return "wait status " + std::to_string(status);
}

namespace {

testing::AssertionResult status_is(int status, bool matches, const std::string& expected)
{
    if (matches)
        return testing::AssertionSuccess() << describe_status(status);
    return testing::AssertionFailure() << describe_status(status) << ", not " << expected;
}

}  // namespace

testing::AssertionResult exited_with(int status, int code)
{
    return status_is(status, status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code,
                     "exited " + std::to_string(code));
}

testing::AssertionResult ended_by(int status, int signal_number)
{
    return status_is(status,
                     status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal_number,
                     "killed by " + name_of_signal(signal_number));
}

testing::AssertionResult stopped_by(int status, int signal_number)
{
    return status_is(status,
                     status != -1 && WIFSTOPPED(status) && WSTOPSIG(status) == signal_number,
                     "stopped by " + name_of_signal(signal_number));
}

namespace {

void write_all(int fd, const void* data, std::size_t size)
{
    if (write(fd, data, size) != static_cast<ssize_t>(size))
        throw std::runtime_error("write failed");
}

// The job-control shell, in its own session with the terminal as its controlling terminal.
// It reports the program's pid and then every change of its state on reports, takes commands
// from commands, and ends when the program has ended. A session leader program takes the
// terminal for its own session instead.
[[noreturn]] void run_shell(const std::vector<std::string>& command, const Start& start,
                            int terminal, int in, int out, int commands, int reports)
{
    using Job = Start::Job;
    setsid();
    if (start.job != Job::session_leader)
        ioctl(terminal, TIOCSCTTY, 0);
    // A shell hands the terminal around with tcsetpgrp, which it may do from behind, and
    // outlives a hang-up long enough to report how the program ended.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    const bool own_group = start.job == Job::foreground || start.job == Job::background;
    const pid_t program = fork();
    if (program == 0) {
        if (start.job == Job::session_leader) {
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
        }
        if (own_group)
            setpgid(0, 0);
        if (start.job == Job::foreground)
            tcsetpgrp(terminal, getpid());
        exec_program(command, in, out, terminal, start.ignored, start.inherited_descriptors);
    }
    if (in != terminal && in >= 0)
        close(in);
    if (out != terminal)
        close(out);
    // Both sides set the group, so that it is in place whichever runs first.
    if (own_group)
        setpgid(program, program);
    if (start.job == Job::foreground)
        tcsetpgrp(terminal, program);
    write_all(reports, &program, sizeof program);
    // Signals go to the program's group where it has one, as a shell sends them to a job.
    const pid_t job = own_group ? -program : program;

    bool stopped = false;
    for (;;) {
        int status;
        if (waitpid(program, &status, WUNTRACED | WCONTINUED | WNOHANG) == program) {
            write_all(reports, &status, sizeof status);
            if (WIFEXITED(status) || WIFSIGNALED(status))
                _exit(0);
            stopped = WIFSTOPPED(status);
            if (stopped)
                tcsetpgrp(terminal, getpgrp());
        }
        pollfd ready{commands, POLLIN, 0};
        if (poll(&ready, 1, 2) <= 0)
            continue;
        char c = 0;
        if (read(commands, &c, 1) != 1) {  // the test has gone
            kill(job, SIGKILL);
            continue;
        }
        // The launcher's own end: the shell takes the terminal back, with no word to the job.
        if (c == 't') {
            tcsetpgrp(terminal, getpgrp());
            continue;
        }
        if (c == 'f')
            tcsetpgrp(terminal, program);
        // fg of a job the shell takes to be running hands it the terminal and nothing more.
        if (stopped)
            kill(job, SIGCONT);
    }
}

}  // namespace

Terminal::Terminal(const std::vector<std::string>& command, const Start& start)
{
    if (openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    tcgetattr(terminal_, &before_);

    int in = terminal_, out = terminal_;
    if (start.input == Start::Input::pipe) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        write_all(fds[1], start.piped_input.data(), start.piped_input.size());
        close(fds[1]);
        in = fds[0];
    } else if (start.input == Start::Input::directory) {
        in = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (start.input == Start::Input::closed) {
        in = -1;
    } else if (start.input == Start::Input::null) {
        in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    int output[2] = {-1, -1};
    if (start.output == Start::Output::pipe) {
        if (pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
    } else if (start.output == Start::Output::other_terminal) {
        if (openpty(&output[0], &output[1], nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        fcntl(output[0], F_SETFD, FD_CLOEXEC);
        fcntl(output[1], F_SETFD, FD_CLOEXEC);
    }
    if (output[1] >= 0) {
        out = output[1];
        output_ = output[0];
    }
    int commands[2], reports[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    shell_ = fork();
    if (shell_ < 0)
        throw std::runtime_error("fork failed");
    if (shell_ == 0) {
        // The terminal's master side is the test's alone, so that closing it hangs up.
        close(master_);
        run_shell(command, start, terminal_, in, out, commands[0], reports[1]);
    }

    close(commands[0]);
    close(reports[1]);
    commands_ = commands[1];
    reports_ = reports[0];
    if (in != terminal_ && in >= 0)
        close(in);
    if (output[1] >= 0)
        close(output[1]);
    pollfd started{reports_, POLLIN, 0};
    if (poll(&started, 1, 10000) != 1 ||
        read(reports_, &program_, sizeof program_) != sizeof program_)
        throw std::runtime_error("the shell did not start the program");
    program_handle_ = ProcessHandle(program_);
    // The screen is read only when ready, and a key typed only where the terminal takes it.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    char name[128];
    if (ttyname_r(terminal_, name, sizeof name) == 0)
        path_ = name;
    given_ = before_;
}

Terminal::~Terminal()
{
    if (!ended_)
        program_handle_.send(SIGKILL);
    // The shell ends once the program has (and kills its job when the commands stop); one that
    // has not after a while is ended, so that no test waits for ever.
    close(commands_);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (waitpid(shell_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    for (int fd : {master_, terminal_, reports_, output_})
        if (fd >= 0)
            close(fd);
}

termios Terminal::mode() const
{
    termios now;
    tcgetattr(terminal_, &now);
    return now;
}

testing::AssertionResult Terminal::mode_comes_to(const termios& mode,
                                                 std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        testing::AssertionResult same = same_mode(this->mode(), mode);
        if (same || std::chrono::steady_clock::now() >= deadline)
            return same;
        std::this_thread::sleep_for(5ms);
    }
}

void Terminal::set_mode(const termios& mode)
{
    tcsetattr(terminal_, TCSANOW, &mode);
    given_ = this->mode();
}

bool Terminal::ended_with_screen_read()
{
    if (running())
        return false;
    // What the program wrote before its end is there to read.
    read_screen(50);
    return true;
}

testing::AssertionResult Terminal::screen_shows(const std::string& text,
                                                std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        read_screen(0);
        if (screen_.find(text) != std::string::npos)
            return testing::AssertionSuccess();
        const bool ended = ended_with_screen_read();
        if (screen_.find(text) != std::string::npos)
            return testing::AssertionSuccess();
        if (ended || std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure()
                   << "the screen does not show " << testing::PrintToString(text)
                   << (ended ? ", and the program has ended (" + describe_status(end_status_) + ")"
                             : " at the deadline")
                   << "; the screen: " << testing::PrintToString(screen_);
        read_screen(10);
    }
}

testing::AssertionResult Terminal::screen_starts_with(const std::string& expected,
                                                      std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        read_screen(0);
        if (screen_.starts_with(expected))
            return testing::AssertionSuccess();
        // The screen only grows: where it is not the start of what is expected, it can no
        // longer come to be.
        const bool diverged = !expected.starts_with(screen_);
        const bool ended = !diverged && ended_with_screen_read();
        if (screen_.starts_with(expected))
            return testing::AssertionSuccess();
        if (diverged || ended || std::chrono::steady_clock::now() >= deadline) {
            testing::AssertionResult failure = testing::AssertionFailure();
            failure << "the screen does not begin with what is expected";
            if (diverged) {
                const auto at =
                    std::mismatch(screen_.begin(), screen_.end(), expected.begin(), expected.end());
                failure << " (they differ from byte " << at.first - screen_.begin() << " on)";
            } else if (ended) {
                failure << ", and the program has ended (" << describe_status(end_status_) << ")";
            } else {
                failure << " at the deadline";
            }
            return failure << "\n  expected: " << testing::PrintToString(expected)
                           << "\n  screen:   " << testing::PrintToString(screen_);
        }
        read_screen(10);
    }
}

const std::string& Terminal::screen()
{
    read_screen(50);
    return screen_;
}

std::string Terminal::piped_output()
{
    // Up to its end, or what came until a second passed without more: a program that is still
    // running keeps the pipe open.
    std::string out;
    char buffer[4096];
    for (pollfd ready{output_, POLLIN, 0}; poll(&ready, 1, 1000) > 0;) {
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

namespace {

// Which of line mode and echo a mode has on.
std::string line_mode_and_echo(const termios& mode)
{
    std::string on;
    if (mode.c_lflag & ICANON)
        on += " ICANON";
    if (mode.c_lflag & ECHO)
        on += " ECHO";
    return on.empty() ? " neither" : on;
}

}  // namespace

testing::AssertionResult Terminal::pausing(std::chrono::milliseconds timeout)
{
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + timeout;
    // Since when the terminal has had the present mode, one that is neither the test's nor a
    // pause.
    auto other_mode_since = start;
    termios seen = mode();
    for (;;) {
        const termios now = mode();
        if (!(now.c_lflag & (ICANON | ECHO)))
            return testing::AssertionSuccess();
        const auto now_time = std::chrono::steady_clock::now();
        if (!same_mode(now, seen))
            other_mode_since = now_time;
        seen = now;
        const bool others = !same_mode(now, given_) && !same_mode(now, before_);
        std::string why;
        if (!running())
            why = "the program has ended (" + describe_status(end_status_) + ")";
        else if (others && now_time - other_mode_since >= 1s)
            why = "the terminal has been in another mode for a second";
        else if (now_time >= deadline)
            why = "not by the deadline";
        if (!why.empty()) {
            read_screen(0);
            return testing::AssertionFailure()
                   << "no pause: " << why << "; on of ICANON and ECHO:" << line_mode_and_echo(now)
                   << "; the screen: " << testing::PrintToString(screen_);
        }
        std::this_thread::sleep_for(2ms);
    }
}

void Terminal::type(std::string_view keys)
{
    // The terminal takes what is typed as fast as it can hold it: a program that reads nothing
    // for a while leaves the rest waiting, until a deadline.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!keys.empty()) {
        const ssize_t n = write(master_, keys.data(), keys.size());
        if (n > 0) {
            keys.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error(std::string("typing failed: ") + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the terminal took nothing of what was typed for 10 s");
        pollfd room{master_, POLLOUT, 0};
        poll(&room, 1, 10);
    }
}

void Terminal::send_signal(int signal_number)
{
    program_handle_.send(signal_number);
}

void Terminal::foreground()
{
    write_all(commands_, "f", 1);
}

void Terminal::background()
{
    write_all(commands_, "b", 1);
}

void Terminal::take_back()
{
    write_all(commands_, "t", 1);
}

void Terminal::hang_up()
{
    read_screen(0);
    close(master_);
    master_ = -1;
}

bool Terminal::next_report(int& status, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{reports_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(std::max<long>(0, std::min<long>(left.count(), 10)))) >
            0)
            break;
        read_screen(0);
        if (left.count() <= 0)
            return false;
    }
    if (read(reports_, &status, sizeof status) != sizeof status)
        return false;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
        ended_ = true;
        end_status_ = status;
    }
    return true;
}

testing::AssertionResult Terminal::running()
{
    int status;
    while (!ended_ && next_report(status, std::chrono::steady_clock::now())) {
    }
    if (!ended_)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the program has ended (" << describe_status(end_status_) << ")";
}

int Terminal::wait_stopped(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status;
    while (!ended_ && next_report(status, deadline))
        if (WIFSTOPPED(status))
            return status;
    return -1;
}

int Terminal::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status;
    while (!ended_ && next_report(status, deadline)) {
    }
    return ended_ ? end_status_ : -1;
}

std::string Terminal::unread_input()
{
    termios raw = mode();
    raw.c_lflag &= ~ICANON;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(terminal_, TCSANOW, &raw);
    // Only what can be read at once, through a descriptor of the test's own that never waits
    // (the program's share the terminal's other one): a program still running may take the
    // bytes between a look and the read, or put line mode back, and a read that waits would
    // then wait for input nobody types.
    const int reader = open(path_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0)
        return "";  // the terminal has gone, and its input with it
    std::string left;
    char buffer[256];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
        left.append(buffer, static_cast<std::size_t>(n));
    close(reader);
    return left;
}

void Terminal::read_screen(int timeout_ms)
{
    if (master_ < 0)
        return;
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
