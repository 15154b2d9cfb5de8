// The keystroke pause where the C runtime has no _getch: one key is read straight from the
// controlling terminal, not from standard input (which may be a pipe, and whose stdio buffer
// still holds the line end typed after a number), with the terminal in non-canonical mode
// and echo off for the wait only.

#include "console.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of a key's bytes may take after its first byte. A terminal sends an
// escape sequence or a UTF-8 character in one go; only a lone Escape waits this long.
constexpr int rest_of_key_ms = 100;

// The terminal and its mode before the pause, for the signal handler to put back.
int tty = -1;
termios saved_mode;

constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction saved_actions[std::size(ending_signals)];
bool handled[std::size(ending_signals)];

// Puts the terminal's mode back, then lets the signal end the process as it would have:
// SA_RESETHAND has already restored the default action, and the raised signal is delivered
// when the handler returns.
extern "C" void restore_mode_and_reraise(int signal_number)
{
    tcsetattr(tty, TCSANOW, &saved_mode);
    raise(signal_number);
}

void catch_ending_signals()
{
    struct sigaction action {};
    action.sa_handler = restore_mode_and_reraise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        // A signal the process was started to ignore (nohup, a background job) stays ignored.
        sigaction(ending_signals[i], nullptr, &saved_actions[i]);
        handled[i] = saved_actions[i].sa_handler != SIG_IGN;
        if (handled[i])
            sigaction(ending_signals[i], &action, nullptr);
    }
}

void release_ending_signals()
{
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        if (handled[i])
            sigaction(ending_signals[i], &saved_actions[i], nullptr);
}

// Reads one byte, waiting at most timeout_ms, or for ever when it is -1. False when nothing
// came in time, or the terminal is gone.
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        pollfd ready{tty, POLLIN, 0};
        const int polled = poll(&ready, 1, timeout_ms);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = read(tty, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1;
    }
}

// Consumes the bytes of one key press, byte by byte so that a key typed after it stays for
// the shell: a plain byte, a UTF-8 character, or an escape sequence (Alt with a key, SS3 as
// in ESC O P, or CSI as in ESC [ A and ESC [ 1 5 ~).
void read_key()
{
    unsigned char byte;
    if (!read_byte(byte, -1))
        return;

    if (byte != 0x1b) {
        const int continuation = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
        for (int i = 0; i < continuation; ++i)
            if (!read_byte(byte, rest_of_key_ms))
                return;
        return;
    }

    if (!read_byte(byte, rest_of_key_ms) || (byte != '[' && byte != 'O'))
        return;  // a lone Escape, or Alt with a key
    if (byte == 'O') {
        read_byte(byte, rest_of_key_ms);
        return;
    }
    // CSI: parameter and intermediate bytes up to a final byte from '@' to '~'. The Linux
    // console's function keys add one more '[' first (ESC [ [ A).
    for (bool first = true; read_byte(byte, rest_of_key_ms); first = false)
        if (byte >= 0x40 && byte <= 0x7e && !(first && byte == '['))
            return;
}

}  // namespace

namespace console {

void wait_for_key()
{
    // No controlling terminal (a service, a job with pipes): there is no key to wait for.
    tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0)
        return;
    if (tcgetattr(tty, &saved_mode) != 0) {
        close(tty);
        return;
    }

    catch_ending_signals();
    termios raw = saved_mode;
    raw.c_lflag &= ~(ICANON);   // a key is ready when pressed, not after a line end
    raw.c_lflag &= ~(ECHO);     // the key is not shown
    raw.c_lflag &= ~(ISIG);     // Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals
    raw.c_lflag &= ~(IEXTEN);   // Ctrl-V and Ctrl-O are keys too
    raw.c_iflag &= ~(IXON);     // Ctrl-S and Ctrl-Q are keys, not flow control
    raw.c_cc[VMIN] = 1;         // read waits for at least one byte,
    raw.c_cc[VTIME] = 0;        // with no time limit
    if (tcsetattr(tty, TCSANOW, &raw) == 0)
        read_key();
    tcsetattr(tty, TCSANOW, &saved_mode);
    release_ending_signals();
    close(tty);
    tty = -1;
}

}  // namespace console
