// Runs a program under test as a person or a script would: its standard streams on pipes,
// in a session of its own with no controlling terminal, with a time limit on every wait.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// Where the programs under test are, and how to start them. Set from the command line of a
// test binary: --bin=DIR, --suffix=.exe, --runner=PROGRAM (repeatable), --crlf.
struct Programs {
    std::string bin;
    std::string suffix;
    std::vector<std::string> runner;
    bool crlf = false;  // the programs write text-mode line ends, "\r\n"

    std::vector<std::string> command(const std::string& program) const;
    // The text as the programs write it: each "\n" as "\r\n" where crlf is set.
    std::string text(std::string_view text) const;
};
extern Programs programs;
void parse_program_options(int argc, char** argv);

struct Outcome {
    std::string out;
    std::string err;
    int exit_code = -1;  // -1 when ended by a signal or still running at the deadline
    int signal = 0;
    bool timed_out = false;
};

enum class Output {
    pipe,
    full_device,
    closed,
    broken_pipe,  // its reader gone
    full_pipe,    // full and non-blocking at the start: the first write fails (EAGAIN)
};
// What a full pipe holds at the start, all of it 'x'.
constexpr int full_pipe_size = 4096;
enum class Input {
    pipe,
    directory,
    closed,
    failing,  // the bytes given, then a read that fails (EIO, as from a terminal gone)
};

class Child {
public:
    // With Input::failing, standard input holds failing_after and then fails.
    explicit Child(const std::vector<std::string>& command, Output output = Output::pipe,
                   Input input = Input::pipe, std::string_view failing_after = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void write_input(std::string_view bytes);
    // Whether the program has come to wait in a read of its standard input, a pipe, by the
    // deadline: where Linux's /proc shows it waiting (in the kernel's pipe_read).
    bool waiting_for_input(std::chrono::milliseconds timeout);
    void close_input();
    // Reads standard output until it holds text; false when the deadline came first, or once
    // the program waits for input with what it wrote read and text not in it.
    bool read_until(std::string_view text, std::chrono::milliseconds timeout);
    // Reads both outputs to their end and waits for the exit; kills the child at the deadline.
    // Standard input is closed first, unless it is to stay open.
    enum class Stdin { closed, open };
    Outcome wait(std::chrono::milliseconds timeout, Stdin input = Stdin::closed);
    const std::string& out() const { return outcome_.out; }

private:
    bool pump(std::chrono::steady_clock::time_point deadline);
    // Whether the program waits in a read of a pipe (Linux's /proc shows it in pipe_read).
    bool in_pipe_read() const;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    Outcome outcome_;
};

// Writes input, closes standard input, and waits for the whole run.
Outcome run(const std::string& program, std::string_view input, Output output = Output::pipe,
            std::chrono::milliseconds timeout = 30s);

// A process held by a handle of its own (a pidfd), so that a signal sent through it reaches that
// process or none: a bare pid names whatever process has it next once the first has ended and
// been reaped, which on a busy machine (pid_max may be 32768) can be another test's program.
// Where the system has no pidfd, the pid alone is used.
class ProcessHandle {
public:
    ProcessHandle() = default;
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;

    // Sends the signal to the process, and to no other; false where it has ended.
    bool send(int signal_number) const;

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
};

// A signal's name, as messages give it: SIGTERM, SIGRTMIN+2; "signal N" for a number that
// names none.
std::string name_of_signal(int signal_number);

// Starts argv in a new session with no controlling terminal and the given descriptors as its
// standard streams (-1: closed).
pid_t spawn(const std::vector<std::string>& argv, int in, int out, int err);

// In a forked child: runs argv as a shell runs a command, with every signal at its default
// action but those in ignored, none blocked, no core dumps, and the given descriptors as its
// standard streams (-1: closed) and no others; or, where inherited_descriptors is set, with
// every descriptor from 3 up to that one open on /dev/null, as a parent that leaks them leaves.
[[noreturn]] void exec_program(const std::vector<std::string>& argv, int in, int out, int err,
                               const std::vector<int>& ignored = {}, int inherited_descriptors = 0);
