// The keystroke pause where the C runtime has no _getch: one key read straight from the
// controlling terminal, not from standard input (which may be a pipe, and whose read buffer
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
// an ending signal puts the terminal back before the process ends by it. The terminal can also
// be taken without a signal, when the parent process, the one that started this one, has gone
// and the shell takes its terminal back. Where the system tells a process that its parent has
// ended (Linux, FreeBSD), the wait hears of it at once and ends with the mode put back, before
// the shell reads it; the same notice for the end of the thread that started the process, or
// the signal a child's end sends, leaves it waiting (PauseSignals). Elsewhere, and for a
// terminal taken otherwise, it looks who has the terminal every foreground_check_ms, puts the
// mode back and ends.
//
// In a PID namespace of its own (unshare -p -f, a container's entry point) the groups' numbers
// read 0 and the terminal is asked who has it (TerminalMode::foreground_owner); as the
// namespace's first process, which the kernel lets no default action stop or end, a stop stops
// its job and waits for SIGCONT, and an ending signal ends it by its exit status (PauseSignals).

#include "key_bytes.h"
#include "pause.h"
#include "pause_signals.h"
#include "pause_testing.h"
#include "terminal_mode.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>
// poll does not work on terminal devices on macOS: the wait sleeps in pselect there, and in a
// build for the tests that tries that branch here (PAUSE_WITH_PSELECT).
#if defined(__APPLE__) && !defined(PAUSE_WITH_PSELECT)
#define PAUSE_WITH_PSELECT 1
#endif
#ifdef PAUSE_WITH_PSELECT
#include <sys/select.h>
#else
#include <poll.h>
#endif

namespace {

constexpr int foreground_check_ms = 100;

enum class Wake { byte, timed_out, signal, wait_failed };

// Sleeps until the terminal has a byte, a handled signal comes or timeout_ms passes. The signal
// mask is swapped for the sleep alone, in the same system call, so that a signal that came
// before it wakes it at once.
Wake sleep_for_byte(int tty, int timeout_ms, const sigset_t* waking_mask)
{
    const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
#ifdef PAUSE_WITH_PSELECT
    // macOS's pselect swaps the mask in the kernel (a system call of its own since Mac OS X
    // 10.5); an emulation that swapped it around select would let a signal that comes between
    // the two wait for the next check. select takes descriptors below FD_SETSIZE only.
    if (tty >= FD_SETSIZE)
        return Wake::wait_failed;
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(tty, &ready);
    const int found = pselect(tty + 1, &ready, nullptr, nullptr, &limit, waking_mask);
#else
    pollfd ready{tty, POLLIN, 0};
    const int found = ppoll(&ready, 1, &limit, waking_mask);
#endif
    if (found > 0)
        return Wake::byte;
    if (found == 0)
        return Wake::timed_out;
    return errno == EINTR ? Wake::signal : Wake::wait_failed;
}

// Sleeps for timeout_ms, or until a handled signal comes, with the mask swapped as
// sleep_for_byte swaps it.
void rest(int timeout_ms, const sigset_t* waking_mask)
{
    const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
#ifdef PAUSE_WITH_PSELECT
    pselect(0, nullptr, nullptr, nullptr, &limit, waking_mask);
#else
    ppoll(nullptr, 0, &limit, waking_mask);
#endif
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
    // Into a pipe or a file tcgetpgrp fails (-1, which is no group), and nothing more is asked.
    // In a PID namespace of its own both may read 0, and the loop asks the terminal.
    if (tcgetpgrp(STDOUT_FILENO) != getpgrp() || started_with_interrupts_ignored())
        return;
    TerminalMode terminal;
    if (!terminal.open())
        return;

    // The handler puts the terminal's mode back the moment the parent ends, before its shell
    // reads it. The handler runs only where the loop lets the signals through (its sleep,
    // deliver_pending, stop_by), never amid another change of the mode.
    PauseSignals signals([](void* mode) { static_cast<TerminalMode*>(mode)->restore(); },
                         [](void* mode) {
                             return static_cast<TerminalMode*>(mode)->foreground_owner() ==
                                    TerminalMode::Owner::this_process;
                         },
                         &terminal);
    KeyBytes key;
    bool key_started = false;
    bool continued = false;  // SIGCONT has come since the process last had the foreground
    // The turns of the loop since it last slept or was stopped. A turn may end without either,
    // to act at once on what came meanwhile, but never more than twice in a row: then it rests,
    // so that the loop does not spin whatever the system answers (a stop it drops, a change of
    // the mode it refuses each time, a byte that poll sees and read never gets).
    int busy_turns = 0;
    for (;;) {
        if (busy_turns >= 2) {
            rest(foreground_check_ms, signals.waking_mask());
            busy_turns = 0;
        }
        ++busy_turns;
        signals.deliver_pending();
        if (const int s = signals.take_ending()) {
            terminal.restore();
            signals.end_by(s);
        }
        if (const int s = signals.take_stop()) {
            terminal.restore();
            if (signals.stop_by(s)) {
                continued = true;
                busy_turns = 0;
            }
            continue;
        }
        continued = signals.take_continued() || continued;
        // The parent process, the one that started this one, has ended, and its shell takes the
        // terminal back and reads its mode at once: the pause ends as when the terminal is
        // taken, with the mode put back before the shell reads it.
        if (signals.take_parent_gone())
            break;

        const TerminalMode::Owner owner = terminal.foreground_owner();
        if (owner == TerminalMode::Owner::nobody)
            break;
        if (owner == TerminalMode::Owner::another_job) {
            // Continued behind the foreground (bg), the process stops as a reader there does,
            // until fg.
            if (continued && signals.stop_by(SIGTTIN)) {
                busy_turns = 0;
                continue;
            }
            // Taken while the process waited, or it cannot stop: the pause ends.
            break;
        }
        const bool handed_back = continued;
        continued = false;

        const TerminalMode::Change change = signals.run_with_sigttou_let_through(
            [&terminal, handed_back] { return terminal.set_pause_mode(handed_back); });
        if (change == TerminalMode::Change::failed)
            break;
        // What was noted while the mode was changed is acted on before the sleep, which it
        // would not wake, so that no key can come first: SIGTTOU, the one signal let through
        // then, the kernel's for a refused change or one another process sent in that instant.
        if (change == TerminalMode::Change::refused || signals.any_noted())
            continue;

        const Wake wake = sleep_for_byte(terminal.descriptor(),
                                         key_started ? rest_of_key_ms : foreground_check_ms,
                                         signals.waking_mask());
        busy_turns = 0;
        if (wake == Wake::wait_failed)
            break;
        if (wake == Wake::timed_out && key_started)
            break;  // the rest of the key is late: it is complete
        if (wake != Wake::byte)
            continue;
        unsigned char byte;
        const ssize_t got = read(terminal.descriptor(), &byte, 1);
        // Another reader took the byte first, or a signal came: the loop waits for the next.
        // poll saying again and again what read does not find leaves no turn without a rest.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            busy_turns = 2;
            continue;
        }
        // Stopped and continued behind the foreground between the sleep and the read: the loop
        // stops as a reader there does.
        if (got < 0 && errno == EIO &&
            terminal.foreground_owner() == TerminalMode::Owner::another_job)
            continue;
        if (got != 1)
            break;  // the terminal has hung up
        // One byte at a time, so that a key typed after this one stays for the shell.
        if (key.complete_with(byte))
            break;
        key_started = true;
    }
    terminal.restore();
}

}  // namespace console
