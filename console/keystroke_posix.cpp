// The keystroke pause where the C runtime has no _getch: one key read straight from the
// controlling terminal, not from standard input (which may be a pipe, and whose stdio buffer
// still holds the line end typed after a number), with line mode and echo off for the wait
// only.
//
// There is a pause only when standard output is the controlling terminal and the process is in
// its foreground. Behind a pipe, in $(...), into a file, on another terminal or in a background
// job nobody sees the last text, and touching the terminal would take it from the program in
// the foreground (a pager saves the pause mode as the terminal's own). A run started with both
// SIGINT and SIGQUIT ignored is a shell's `cmd &` without job control: it shares the shell's
// foreground, and a pause there would take the terminal from the shell.
//
// Once paused, the process follows the terminal as it is handed around: a stop signal gives the
// terminal back before the process stops, SIGCONT takes it again in whatever mode it is then,
// a process continued behind the foreground stops as any reader of the terminal does there, and
// an ending signal puts the terminal back before the process ends by it.

#include "key_bytes.h"
#include "pause.h"
#include "pause_signals.h"
#include "terminal_mode.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>
#if defined(__APPLE__)
#include <sys/select.h>
#else
#include <poll.h>
#endif

namespace {

// Sleeps until the terminal has a byte, a caught signal comes (false, errno EINTR) or
// timeout_ms passes (false, errno 0); -1 waits with no limit. The signal mask is swapped for
// the sleep alone, so that a signal that came before it wakes it at once.
bool byte_ready(int tty, int timeout_ms, const sigset_t* waking_mask)
{
    const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    const timespec* until = timeout_ms < 0 ? nullptr : &limit;
#if defined(__APPLE__)
    // poll does not work on terminal devices on macOS; select takes descriptors below
    // FD_SETSIZE only.
    if (tty >= FD_SETSIZE) {
        errno = EBADF;
        return false;
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(tty, &ready);
    const int found = pselect(tty + 1, &ready, nullptr, nullptr, until, waking_mask);
#else
    pollfd ready{tty, POLLIN, 0};
    const int found = ppoll(&ready, 1, until, waking_mask);
#endif
    if (found == 0)
        errno = 0;
    return found > 0;
}

}  // namespace

namespace console {

void wait_for_key()
{
    // A terminal sends an escape sequence or a UTF-8 character in one go; only a lone Escape
    // waits this long for a next byte.
    wait_for_key(100);
}

void wait_for_key(int rest_of_key_ms)
{
    // Into a pipe or a file tcgetpgrp fails, and nothing more is asked.
    const pid_t foreground = tcgetpgrp(STDOUT_FILENO);
    if (foreground < 0 || foreground != getpgrp() || started_with_interrupts_ignored())
        return;
    TerminalMode terminal;
    if (!terminal.open())
        return;

    PauseSignals signals;
    KeyBytes key;
    int timeout_ms = -1;  // no limit for a key's first byte
    for (;;) {
        signals.collect();
        if (const int s = signals.take_ending()) {
            terminal.put_back();
            signals.end_by(s);
        }
        if (const int s = signals.take_stop()) {
            terminal.put_back();
            signals.stop_by(s);
            continue;
        }
        const TerminalMode::Holder holder = terminal.holder();
        if (holder == TerminalMode::Holder::nobody)
            break;
        // Continued behind the foreground (bg): stopped as a reader there is, until fg.
        if (holder == TerminalMode::Holder::another_job) {
            if (!signals.stop_by(SIGTTIN))
                break;
            continue;
        }
        if (!terminal.set_pause_mode()) {
            if (errno == EINTR)
                continue;
            break;
        }

        if (!byte_ready(terminal.descriptor(), timeout_ms, signals.waking_mask())) {
            if (errno == EINTR)
                continue;
            break;  // the rest of the key is late: it is complete
        }
        unsigned char byte;
        const ssize_t got = read(terminal.descriptor(), &byte, 1);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;  // another reader took the byte first
        if (got != 1)
            break;  // hung up
        // One byte at a time, so that a key typed after this one stays for the shell.
        if (key.complete_with(byte))
            break;
        timeout_ms = rest_of_key_ms;
    }
    terminal.put_back();
}

}  // namespace console
