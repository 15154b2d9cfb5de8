#include "terminal_mode.h"

#include "same_mode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace console {

namespace {

// Reads the mode as the terminal has it. The structure is cleared first: a C library may fill only
// the kernel's part of it (musl leaves the rest of c_cc and its speeds as they were), and two
// modes are compared whole.
bool read_mode(int tty, termios& mode)
{
    std::memset(&mode, 0, sizeof mode);
    return tcgetattr(tty, &mode) == 0;
}

// The settings the pause changes, and the only ones it puts back: these flags are turned off,
constexpr tcflag_t own_local_flags = ICANON |  // a key is ready when pressed, not at a line end
                                     ECHO |    // the key is not shown
                                     IEXTEN;   // Ctrl-V and Ctrl-O are keys
constexpr tcflag_t own_input_flags = IXON;     // Ctrl-S and Ctrl-Q are keys, not flow control
// and read waits for at least one byte (VMIN 1), with no time limit (VTIME 0).
constexpr int own_characters[] = {VMIN, VTIME};

termios pause_mode_from(const termios& normal)
{
    termios pause = normal;
    pause.c_lflag &= ~own_local_flags;
    pause.c_iflag &= ~own_input_flags;
    pause.c_cc[VMIN] = 1;
    pause.c_cc[VTIME] = 0;
    // ISIG stays on: Ctrl-C, Ctrl-\ and Ctrl-Z keep their meaning.
    return pause;
}

// Returns the flags of now, but those of owned that still have their pause value, which get
// their normal value back.
tcflag_t flags_back(tcflag_t now, tcflag_t pause, tcflag_t normal, tcflag_t owned)
{
    const tcflag_t unchanged = ~(now ^ pause) & owned;
    return (now & ~unchanged) | (normal & unchanged);
}

}  // namespace

// Closes the terminal, if it was opened, for a caller that goes on after the pause; the
// programs end at once.
TerminalMode::~TerminalMode()
{
    if (tty_ >= 0)
        close(tty_);
}

bool TerminalMode::open()
{
    // Non-blocking: a byte that poll saw and another reader took first must not leave the
    // wait stuck in read.
    tty_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    return tty_ >= 0;
}

TerminalMode::Owner TerminalMode::foreground_owner() const
{
    const pid_t foreground = tcgetpgrp(tty_);
    if (foreground < 0)
        return Owner::nobody;
    const pid_t own = getpgrp();
    // A group outside the process's PID namespace (unshare -p -f, a container's entry point)
    // reads as 0 in it. Where one of the two does, they are not the same group; where both do,
    // the numbers tell nothing, and the terminal is asked.
    if (foreground != 0 || own != 0)
        return foreground == own ? Owner::this_process : Owner::another_job;
    return reads_in_the_foreground() ? Owner::this_process : Owner::another_job;
}

// A read of no bytes goes through the terminal's job control and takes nothing. Behind the
// foreground, with SIGTTIN blocked or ignored (as the pause has it throughout), the kernel
// refuses it with EIO and signals nobody; in the foreground it returns 0 and leaves every byte
// typed where it is. Any other failure (EAGAIN from another reader's hold) comes after the
// job control, and so from the foreground.
bool TerminalMode::reads_in_the_foreground() const
{
    unsigned char byte;
    return read(tty_, &byte, 0) == 0 || errno != EIO;
}

TerminalMode::Change TerminalMode::set_pause_mode(bool continued)
{
    // Set, and the terminal not handed on since: a change found in the mode was made from
    // outside (stty -F), by whoever owns the terminal, and stays. Continued, the terminal may
    // have been handed on and back: it is still the pause mode after a stop that nobody
    // answered (SIGSTOP, then SIGCONT); any other is the normal mode from now on.
    if (pause_set_ && (!continued || has_pause_mode()))
        return Change::made;
    termios now;
    if (!read_mode(tty_, now))
        return Change::failed;
    normal_ = now;
    const termios pause = pause_mode_from(now);
    if (tcsetattr(tty_, TCSANOW, &pause) != 0)
        return errno == EINTR ? Change::refused : Change::failed;
    // Read back, as the terminal may not take every setting.
    pause_set_ = read_mode(tty_, pause_) ? 1 : 0;
    return pause_set_ ? Change::made : Change::failed;
}

bool TerminalMode::has_pause_mode() const
{
    termios now;
    return pause_set_ && read_mode(tty_, now) && same_mode(now, pause_);
}

void TerminalMode::restore()
{
    termios now;
    if (!pause_set_ || !read_mode(tty_, now))
        return;
    // Another job's terminal is left alone unless it still has the pause mode itself: a pager
    // or an editor there has set its own.
    if (foreground_owner() != Owner::this_process && !same_mode(now, pause_))
        return;
    termios back = now;
    back.c_lflag = flags_back(now.c_lflag, pause_.c_lflag, normal_.c_lflag, own_local_flags);
    back.c_iflag = flags_back(now.c_iflag, pause_.c_iflag, normal_.c_iflag, own_input_flags);
    for (int i : own_characters)
        if (now.c_cc[i] == pause_.c_cc[i])
            back.c_cc[i] = normal_.c_cc[i];
    pause_set_ = 0;
    tcsetattr(tty_, TCSANOW, &back);
}

}  // namespace console
