// The keystroke pause where the C runtime has no _getch: one key read straight from the
// controlling terminal, not from standard input (which may be a pipe, and whose stdio buffer
// still holds the line end typed after a number), with line mode and echo off for the wait
// only.
//
// There is a pause only when standard output is a terminal and the process is in that
// terminal's foreground process group. Behind a pipe, in $(...), into a file or in a background
// job nobody sees the last text, and touching the terminal would take it from the program in
// the foreground (a pager saves the pause mode as the terminal's own) or stop this one by
// SIGTTOU.

#include "console.h"
#include "key_bytes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of a key's bytes may take after its first byte. A terminal sends an
// escape sequence or a UTF-8 character in one go; only a lone Escape waits this long.
constexpr int rest_of_key_ms = 100;

int tty = -1;
termios normal_mode, pause_mode;
// Written with every handled signal blocked, read by the handlers.
volatile sig_atomic_t waiting = 0;         // between entering and leaving the pause
volatile sig_atomic_t pause_mode_set = 0;  // the terminal is in pause_mode

// ---- The terminal's mode -------------------------------------------------------------------

bool in_foreground()
{
    return tcgetpgrp(tty) == getpgrp();
}

// Changes the mode with SIGTTOU blocked, so that a change made outside the foreground can never
// stop the process. Async-signal-safe.
bool set_mode(const termios& mode)
{
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    const bool done = tcsetattr(tty, TCSANOW, &mode) == 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return done;
}

// Sets the pause mode while the process waits in the foreground, never behind it. Also called
// again on SIGCONT: after a stop, the shell has put its own mode on the terminal.
void enter_pause_mode()
{
    if (waiting && in_foreground() && set_mode(pause_mode))
        pause_mode_set = 1;
}

void leave_pause_mode()
{
    if (pause_mode_set && set_mode(normal_mode))
        pause_mode_set = 0;
}

// ---- Signals during the pause --------------------------------------------------------------

// Every catchable signal whose default action ends the process.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

struct sigaction saved_actions[NSIG];
bool handled[NSIG];
sigset_t handled_signals;  // blocked in every handler and around every change of state

// Puts the terminal back, then ends the process by the same signal with its default action
// (a core dump where that is the default): raised again here, it is delivered as soon as the
// handler returns.
extern "C" void end_by_signal(int signal_number)
{
    leave_pause_mode();
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

// Ctrl-Z: the terminal back to normal, then the stop that SIGTSTP would have made. SIGCONT
// then sets the pause mode again.
extern "C" void stop_by_signal(int)
{
    const int saved_errno = errno;
    leave_pause_mode();
    struct sigaction default_action = {};
    struct sigaction ours;
    default_action.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &default_action, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stopped here until SIGCONT
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    errno = saved_errno;
}

extern "C" void continue_waiting(int)
{
    const int saved_errno = errno;
    enter_pause_mode();
    errno = saved_errno;
}

void catch_signal(int signal_number, void (*handler)(int))
{
    // A signal the process was started to ignore (nohup, a background job) stays ignored.
    sigaction(signal_number, nullptr, &saved_actions[signal_number]);
    handled[signal_number] = saved_actions[signal_number].sa_handler != SIG_IGN;
    if (!handled[signal_number])
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = handled_signals;
    // The wait for a key resumes by itself after SIGCONT.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

void catch_signals()
{
    sigemptyset(&handled_signals);
    sigaddset(&handled_signals, SIGTTOU);
    sigaddset(&handled_signals, SIGTSTP);
    sigaddset(&handled_signals, SIGCONT);
    for (int s : ending_signals)
        sigaddset(&handled_signals, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaddset(&handled_signals, s);

    for (int s : ending_signals)
        catch_signal(s, end_by_signal);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        catch_signal(s, end_by_signal);
    catch_signal(SIGTSTP, stop_by_signal);
    catch_signal(SIGCONT, continue_waiting);
}

void release_signals()
{
    for (int s = 1; s < NSIG; ++s)
        if (handled[s]) {
            sigaction(s, &saved_actions[s], nullptr);
            handled[s] = false;
        }
}

// Runs a change of the pause state with no handler in between.
template <typename Change>
void with_signals_held(Change change)
{
    sigset_t before;
    sigprocmask(SIG_BLOCK, &handled_signals, &before);
    change();
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// ---- Reading the key -----------------------------------------------------------------------

// Reads one byte, waiting at most timeout_ms, or for ever when it is -1. False when nothing
// came in time, or the terminal gives no more (hung up, or read from outside the foreground).
// select, not poll: poll does not work on terminal devices on macOS.
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(tty, &ready);
        timeval limit{timeout_ms / 1000, static_cast<suseconds_t>(timeout_ms % 1000) * 1000};
        const int selected =
            select(tty + 1, &ready, nullptr, nullptr, timeout_ms < 0 ? nullptr : &limit);
        if (selected < 0 && errno == EINTR)
            continue;
        if (selected <= 0)
            return false;
        const ssize_t got = read(tty, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1;
    }
}

// Consumes the bytes of one key press, one at a time so that a key typed after it stays for
// the shell. A key whose next byte is late is taken as complete (a lone Escape).
void read_key()
{
    console::KeyBytes key;
    unsigned char byte;
    for (int timeout_ms = -1; read_byte(byte, timeout_ms); timeout_ms = rest_of_key_ms)
        if (key.complete_with(byte))
            return;
}

}  // namespace

namespace console {

void wait_for_key()
{
    if (!isatty(STDOUT_FILENO))
        return;
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return;
    if (tcgetattr(tty, &normal_mode) != 0) {
        close(tty);
        return;
    }

    pause_mode = normal_mode;
    pause_mode.c_lflag &= ~(ICANON);  // a key is ready when pressed, not after a line end
    pause_mode.c_lflag &= ~(ECHO);    // the key is not shown
    pause_mode.c_lflag &= ~(IEXTEN);  // Ctrl-V and Ctrl-O are keys
    pause_mode.c_iflag &= ~(IXON);    // Ctrl-S and Ctrl-Q are keys, not flow control
    pause_mode.c_cc[VMIN] = 1;        // read waits for at least one byte,
    pause_mode.c_cc[VTIME] = 0;       // with no time limit
    // ISIG stays on: Ctrl-C, Ctrl-\ and Ctrl-Z keep their meaning, handled below.

    // Outside the foreground the pause mode is not set, and there is no wait.
    catch_signals();
    bool entered = false;
    with_signals_held([&entered] {
        waiting = 1;
        enter_pause_mode();
        entered = pause_mode_set;
    });
    if (entered)
        read_key();
    with_signals_held([] {
        leave_pause_mode();
        waiting = 0;
    });
    release_signals();
    close(tty);
    tty = -1;
}

}  // namespace console
