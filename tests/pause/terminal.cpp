#include "terminal.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

bool same_mode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool exited_with(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

bool ended_by(int status, int signal_number)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == signal_number;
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
    if (read(reports_, &program_, sizeof program_) != sizeof program_)
        throw std::runtime_error("the shell did not start the program");
}

Terminal::~Terminal()
{
    if (!ended_)
        kill(program_, SIGKILL);
    close(commands_);
    waitpid(shell_, nullptr, 0);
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

bool Terminal::mode_comes_to(const termios& mode, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!same_mode(this->mode(), mode)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

void Terminal::set_mode(const termios& mode)
{
    tcsetattr(terminal_, TCSANOW, &mode);
}

bool Terminal::screen_shows(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (screen_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        read_screen(10);
    }
    return true;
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

bool Terminal::pausing(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!(mode().c_lflag & (ICANON | ECHO)))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

void Terminal::type(std::string_view keys)
{
    write_all(master_, keys.data(), keys.size());
}

void Terminal::send_signal(int signal_number)
{
    kill(program_, signal_number);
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

bool Terminal::running()
{
    int status;
    while (!ended_ && next_report(status, std::chrono::steady_clock::now())) {
    }
    return !ended_;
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
    std::string left;
    char buffer[256];
    // Only what can be read at once: a program still running may have put line mode back, and
    // a read would then wait for a line nobody types.
    pollfd ready{terminal_, POLLIN, 0};
    for (ssize_t n; poll(&ready, 1, 0) > 0 && (n = read(terminal_, buffer, sizeof buffer)) > 0;)
        left.append(buffer, static_cast<std::size_t>(n));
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
