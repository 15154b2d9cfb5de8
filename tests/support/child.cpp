#include "child.h"
#include "failing_input.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

Programs programs;

void parse_program_options(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view name) { return std::string(arg.substr(name.size())); };
        if (arg.starts_with("--bin="))
            programs.bin = value("--bin=");
        else if (arg.starts_with("--suffix="))
            programs.suffix = value("--suffix=");
        else if (arg.starts_with("--runner="))
            programs.runner.push_back(value("--runner="));
        else if (arg == "--crlf")
            programs.crlf = true;
    }
}

// The runner's words come first, in the order given: with runner {"wine"}, bin "out" and suffix
// ".exe", the program "metres_to_feet" gives wine out/metres_to_feet.exe.
std::vector<std::string> Programs::command(const std::string& program) const
{
    std::vector<std::string> argv = runner;
    argv.push_back(bin + "/" + program + suffix);
    return argv;
}

std::string Programs::text(std::string_view text) const
{
    std::string converted;
    for (char c : text) {
        if (c == '\n' && crlf)
            converted += '\r';
        converted += c;
    }
    return converted;
}

void exec_program(const std::vector<std::string>& argv, int in, int out, int err,
                  const std::vector<int>& ignored, int inherited_descriptors)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the list by this null. The other pointers borrow from argv, which
    // has to stay alive until the exec.
    args.push_back(nullptr);

    // Whatever the test runner inherited (a CI job may run with SIGINT ignored or blocked).
    for (int s = 1; s < NSIG; ++s)
        signal(s, SIG_DFL);
    // Has to follow the loop above, which would undo it. An ignored signal stays ignored across
    // the exec, and so does the signal mask cleared below.
    for (int s : ignored)
        signal(s, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);

    // Moved out of the way first, so that none is overwritten by another's dup2 (when the
    // test itself runs with a standard stream closed, a pipe can be descriptor 0, 1 or 2).
    const int wanted[] = {in, out, err};
    int moved[3];
    for (int fd = 0; fd < 3; ++fd)
        moved[fd] = wanted[fd] < 0 ? -1 : fcntl(wanted[fd], F_DUPFD_CLOEXEC, 10);
    for (int fd = 0; fd < 3; ++fd) {
        if (moved[fd] < 0)
            close(fd);
        else
            dup2(moved[fd], fd);
    }
    // Closes the copies made at 10 and above along with whatever else was inherited. The standard
    // streams stay open over the exec because dup2 does not copy the close-on-exec flag.
    for (int fd = 3; fd < 256; ++fd)
        close(fd);
    if (inherited_descriptors > 0) {
        rlimit files;
        getrlimit(RLIMIT_NOFILE, &files);
        // The limit is one more than the highest descriptor allowed, so 1020 inherited ones need
        // at least 1021; this asks for 1036. The hard limit is raised with it, since the soft one
        // may not exceed it.
        files.rlim_cur = std::max<rlim_t>(files.rlim_cur, inherited_descriptors + 16);
        files.rlim_max = std::max(files.rlim_max, files.rlim_cur);
        if (setrlimit(RLIMIT_NOFILE, &files) != 0)
            _exit(126);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 3; fd <= inherited_descriptors; ++fd)
            if (fd != null && dup2(null, fd) != fd)
                _exit(126);
    }
    execvp(args[0], args.data());
    // Reached only when the exec fails; 127 is what a shell reports for a command not found. _exit
    // skips the exit handlers and stdio buffers copied from the parent by the fork.
    _exit(127);
}

ProcessHandle::ProcessHandle(pid_t pid) : pid_(pid)
{
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
}

ProcessHandle::~ProcessHandle()
{
    if (pidfd_ >= 0)
        close(pidfd_);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::exchange(other.pidfd_, -1))
{
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept
{
    if (this != &other) {
        if (pidfd_ >= 0)
            close(pidfd_);
        pid_ = std::exchange(other.pid_, -1);
        pidfd_ = std::exchange(other.pidfd_, -1);
    }
    return *this;
}

bool ProcessHandle::send(int signal_number) const
{
#ifdef SYS_pidfd_send_signal
    if (pidfd_ >= 0)
        return syscall(SYS_pidfd_send_signal, pidfd_, signal_number, nullptr, 0) == 0;
#endif
    return pid_ > 0 && kill(pid_, signal_number) == 0;
}

std::string name_of_signal(int signal_number)
{
    // glibc names the real-time signals by none of their own: by their place from either end.
    if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) {
        if (signal_number == SIGRTMAX)
            return "SIGRTMAX";
        if (signal_number == SIGRTMIN)
            return "SIGRTMIN";
        return "SIGRTMIN+" + std::to_string(signal_number - SIGRTMIN);
    }
    if (const char* name = sigabbrev_np(signal_number))
        return std::string("SIG") + name;
    return "signal " + std::to_string(signal_number);
}

pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err)
{
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();
        exec_program(argv, in, out, err);
    }
    return pid;
}

namespace {

// A pipe of one page, full to the last byte, and non-blocking, as a parent that set O_NONBLOCK
// may leave it.
void fill(int pipe_end)
{
    // Set before the loop: on a blocking pipe the write after the last free byte would wait
    // forever instead of failing. The flag belongs to the open pipe, so the child's copy is
    // non-blocking too.
    fcntl(pipe_end, F_SETFL, O_NONBLOCK);
    fcntl(pipe_end, F_SETPIPE_SZ, full_pipe_size);
    while (write(pipe_end, "x", 1) > 0) {
    }
}

}  // namespace

Child::Child(const std::vector<std::string>& command, Output output, Input input,
             std::string_view failing_after)
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int child_out = out[1];
    if (output == Output::full_device)
        child_out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    else if (output == Output::closed)
        child_out = -1;
    else if (output == Output::broken_pipe)
        close(out[0]);
    else if (output == Output::full_pipe)
        fill(out[1]);
    int child_in = in[0];
    if (input == Input::directory)
        child_in = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    else if (input == Input::closed)
        child_in = -1;
    else if (input == Input::failing)
        child_in = failing_input(failing_after);
    pid_ = spawn(command, child_in, child_out, err[1]);
    // The parent drops its copies of the child's ends. While it held them, pump would never see
    // the outputs end, and writing to a child that has gone would not fail.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (output == Output::full_device)
        close(child_out);
    if (input == Input::directory || input == Input::failing)
        close(child_in);
    in_ = in[1];
    out_ = output == Output::broken_pipe ? -1 : out[0];
    err_ = err[0];
    fcntl(in_, F_SETFL, O_NONBLOCK);
}

Child::~Child()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0)
            close(fd);
}

void Child::write_input(std::string_view bytes)
{
    // A program that stops reading keeps the rest: after a while without room for any of it,
    // the writing gives up, and the outcome shows what the program did.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!bytes.empty()) {
        const ssize_t n = ::write(in_, bytes.data(), bytes.size());
        if (n < 0 && errno == EAGAIN) {
            if (std::chrono::steady_clock::now() >= deadline)
                return;
            pollfd p{in_, POLLOUT, 0};
            poll(&p, 1, 1000);
            continue;
        }
        deadline = std::chrono::steady_clock::now() + 30s;
        if (n < 0)
            return;  // the child has gone; what it did shows in its outcome
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool Child::in_pipe_read() const
{
    std::string waits_in;
    return std::getline(std::ifstream("/proc/" + std::to_string(pid_) + "/wchan"), waits_in) &&
           waits_in.find("pipe_read") != std::string::npos;
}

bool Child::waiting_for_input(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (in_pipe_read())
            return true;
        usleep(2000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void Child::close_input()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
}

// Reads what is ready on either output, waiting until the deadline; false when both ended.
bool Child::pump(std::chrono::steady_clock::time_point deadline)
{
    // poll skips a negative descriptor and leaves its revents at 0, so a stream already closed is
    // passed over while the other is still read.
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (out_ < 0 && err_ < 0)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The deadline gives false as well, which is what ends the loop in wait when a child keeps its
    // outputs open. A poll that merely times out gives true, and the next call decides.
    if (left.count() <= 0)
        return false;
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
        return true;
    int* fd[2] = {&out_, &err_};
    std::string* sink[2] = {&outcome_.out, &outcome_.err};
    for (int i = 0; i < 2; ++i) {
        if (fds[i].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(*fd[i], buffer, sizeof buffer);
        if (n > 0) {
            sink[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
            close(*fd[i]);
            *fd[i] = -1;
        }
    }
    return true;
}

bool Child::read_until(std::string_view text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (outcome_.out.find(text) == std::string::npos && out_ >= 0 &&
           std::chrono::steady_clock::now() < deadline) {
        // A program that waits for input it has not been given writes nothing more: once all
        // it wrote before its read is read, the text can no longer come.
        // (The process a runner starts, Wine's, is not the program: it waits in reads of its
        // own.)
        const bool waits = programs.runner.empty() && in_pipe_read();
        pump(std::min(std::chrono::steady_clock::now() + 10ms, deadline));
        pollfd more{out_, POLLIN, 0};
        if (waits && outcome_.out.find(text) == std::string::npos &&
            (out_ < 0 || poll(&more, 1, 0) == 0))
            break;
    }
    return outcome_.out.find(text) != std::string::npos;
}

Outcome Child::wait(std::chrono::milliseconds timeout, Stdin input)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (input == Stdin::closed)
        close_input();
    while (pump(deadline)) {
    }
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    while (done == 0 && std::chrono::steady_clock::now() < deadline) {
        usleep(2000);
        done = waitpid(pid_, &status, WNOHANG);
    }
    // Still running at the deadline: killed, then reaped with a blocking wait so that no zombie is
    // left. The outcome then normally shows SIGKILL as its signal beside timed_out.
    if (done == 0) {
        outcome_.timed_out = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // Keeps the destructor from killing a process that has since been given the same number.
    pid_ = -1;
    if (WIFEXITED(status) && !outcome_.timed_out)
        outcome_.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        outcome_.signal = WTERMSIG(status);
    return outcome_;
}

Outcome run(const std::string& program, std::string_view input, Output output,
            std::chrono::milliseconds timeout)
{
    auto once = [&] {
        Child child(programs.command(program), output);
        child.write_input(input);
        return child.wait(timeout);
    };
    Outcome outcome = once();
    // Under a runner (Wine) on a loaded machine, the program now and then does not start, and
    // the runner ends with status 1 without a word. The programs never end so: each writes its
    // prompt, its card or a message first. Such a run is tried once more.
    if (!programs.runner.empty() && outcome.exit_code == 1 && outcome.out.empty() &&
        outcome.err.empty())
        return once();
    return outcome;
}
