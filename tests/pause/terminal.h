// A program on a real pseudo-terminal, started as an interactive shell starts a command: the
// test plays the terminal, and a small job-control shell forked for it owns the terminal's
// session, puts the program in a process group of its own, in the foreground or not, and
// takes the terminal back when the program stops, as shells do.
#pragma once

#include "child.h"

#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <utility>
#include <vector>

// Whether the two modes are the same; where not, the fields that differ, each flag by name.
testing::AssertionResult same_mode(const termios& a, const termios& b);

// How the program is started; by default with all three streams on the terminal, in a process
// group of its own in the foreground.
struct Start {
    enum class Input { terminal, pipe, directory, null, closed };
    enum class Output { terminal, pipe, other_terminal };
    enum class Job {
        foreground,
        background,
        shell_group,     // in the shell's own group, as `cmd &` where there is no job control
        session_leader,  // the terminal's own session leader, as under script, ssh -t or xterm -e
    };
    Input input = Input::terminal;
    std::string piped_input;  // standard input's bytes, with Input::pipe
    Output output = Output::terminal;
    Job job = Job::foreground;
    std::vector<int> ignored;       // signals the program is started with ignored
    int inherited_descriptors = 0;  // open descriptors from 3 up to this one, beside the streams

    Start& input_from_pipe(std::string bytes)
    {
        input = Input::pipe;
        piped_input = std::move(bytes);
        return *this;
    }
    Start& input_from_directory()
    {
        input = Input::directory;
        return *this;
    }
    Start& input_from_null()
    {
        input = Input::null;
        return *this;
    }
    Start& input_closed()
    {
        input = Input::closed;
        return *this;
    }
    Start& output_into_pipe()
    {
        output = Output::pipe;
        return *this;
    }
    Start& output_on_other_terminal()
    {
        output = Output::other_terminal;
        return *this;
    }
    Start& as(Job how)
    {
        job = how;
        return *this;
    }
    Start& in_background() { return as(Job::background); }
    Start& ignoring(std::vector<int> signals)
    {
        ignored = std::move(signals);
        return *this;
    }
    Start& inheriting_descriptors_up_to(int highest)
    {
        inherited_descriptors = highest;
        return *this;
    }
};

class Terminal {
public:
    explicit Terminal(const std::vector<std::string>& command, const Start& start = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The terminal's settings when it was opened, and now.
    const termios& mode_before() const { return before_; }
    termios mode() const;
    // Gives the terminal a mode, as stty from another terminal does.
    void set_mode(const termios& mode);
    // Whether the terminal has mode, or comes to have it by the deadline: Wine's console puts
    // the terminal's mode back from a process of its own, which may end after the program.
    testing::AssertionResult mode_comes_to(const termios& mode,
                                           std::chrono::milliseconds timeout = 10s) const;

    // Whether the screen, everything the program has put on it so far, holds text by the
    // deadline; it fails at once where the program has ended without it. A failure shows the
    // text expected and the screen, byte for byte.
    testing::AssertionResult screen_shows(const std::string& text,
                                          std::chrono::milliseconds timeout = 10s);
    // Whether the screen, from its first byte, comes to begin with expected by the deadline; it
    // fails as soon as it no longer can: once the screen holds a byte that expected has not
    // there, or the program has ended short of it.
    testing::AssertionResult screen_starts_with(const std::string& expected,
                                                std::chrono::milliseconds timeout = 10s);
    const std::string& screen();
    // What the program wrote to its standard output, with Output::pipe or Output::other_terminal.
    std::string piped_output();

    // The program waits for a key when its terminal has line mode and echo off. It fails at
    // once where the program has ended, and a second after the terminal has come to another
    // mode than the test gave it, with line mode or echo on: the pause sets its mode in one
    // change, and that change was not the pause's.
    testing::AssertionResult pausing(std::chrono::milliseconds timeout = 10s);
    void type(std::string_view keys);
    void send_signal(int signal_number);
    // The shell's fg and bg: the program in the foreground, or left behind it, and continued
    // with SIGCONT where the shell knows it to be stopped, as shells do.
    void foreground();
    void background();
    // The shell takes the terminal back while the program runs, as when the program that
    // started it (`fish -c 'cmd & sleep 1'`, a script's subprocess) has ended.
    void take_back();
    // The terminal goes away: its master side is closed, as when a terminal window closes.
    void hang_up();

    // Whether the program has not ended; where it has, the failure says how it ended.
    testing::AssertionResult running();
    pid_t pid() const { return program_; }
    // The raw wait status once the program is stopped, or -1 at the deadline.
    int wait_stopped(std::chrono::milliseconds timeout = 10s);
    // The raw wait status once the program has ended, or -1 at the deadline.
    int wait(std::chrono::milliseconds timeout = 10s);

    // The bytes still waiting in the terminal's input, which a shell would read next.
    std::string unread_input();

private:
    void read_screen(int timeout_ms);
    // Whether the program has ended, with the screen read to its last byte.
    bool ended_with_screen_read();
    // The next change of the program's state that the shell reports, or false at the deadline.
    bool next_report(int& status, std::chrono::steady_clock::time_point deadline);

    int master_ = -1;
    int terminal_ = -1;
    int commands_ = -1;  // to the shell: 'f' fg, 'b' bg
    int reports_ = -1;   // from the shell: the program's pid, then each wait status
    int output_ = -1;    // the program's standard output, with Output::pipe or other_terminal
    pid_t shell_ = -1;
    pid_t program_ = -1;
    ProcessHandle program_handle_;  // for the signals the test sends it
    bool ended_ = false;
    int end_status_ = 0;
    termios before_{};
    termios given_{};   // the mode the test last gave the terminal, or before_
    std::string path_;  // the terminal's device, for a reader of the test's own
    std::string screen_;
};

// Whether a wait status (-1: none by the deadline) is the one expected; where not, what it is,
// decoded: exited N, killed by SIGX, stopped by SIGX (signals by name, see child.h).
testing::AssertionResult exited_with(int status, int code);
testing::AssertionResult ended_by(int status, int signal_number);
testing::AssertionResult stopped_by(int status, int signal_number);
std::string describe_status(int status);
