#include "terminal_mode.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace console {

namespace {

bool same_mode(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

termios pause_mode_from(const termios& normal)
{
    termios pause = normal;
    pause.c_lflag &= ~(ICANON);  // a key is ready when pressed, not after a line end
    pause.c_lflag &= ~(ECHO);    // the key is not shown
    pause.c_lflag &= ~(IEXTEN);  // Ctrl-V and Ctrl-O are keys
    pause.c_iflag &= ~(IXON);    // Ctrl-S and Ctrl-Q are keys, not flow control
    pause.c_cc[VMIN] = 1;        // read waits for at least one byte,
    pause.c_cc[VTIME] = 0;       // with no time limit
    // ISIG stays on: Ctrl-C, Ctrl-\ and Ctrl-Z keep their meaning.
    return pause;
}

// Changes the mode with SIGTTOU let through, whatever the caller blocks: from outside the
// foreground the kernel then refuses the change (and sends SIGTTOU), where a blocked SIGTTOU
// would let it through.
bool change_mode(int tty, const termios& mode)
{
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_UNBLOCK, &ttou, &before);
    const bool changed = tcsetattr(tty, TCSANOW, &mode) == 0;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return changed;
}

}  // namespace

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

TerminalMode::Holder TerminalMode::holder() const
{
    const pid_t foreground = tcgetpgrp(tty_);
    if (foreground < 0)
        return Holder::nobody;
    return foreground == getpgrp() ? Holder::this_process : Holder::another_job;
}

bool TerminalMode::set_pause_mode()
{
    termios now;
    if (tcgetattr(tty_, &now) != 0)
        return false;
    // Still the pause mode after a stop that nobody answered (SIGSTOP, then SIGCONT).
    if (pause_set_ && same_mode(now, pause_))
        return true;
    normal_ = now;
    const termios pause = pause_mode_from(now);
    // Read back, as the terminal may not take every setting.
    pause_set_ = change_mode(tty_, pause) && tcgetattr(tty_, &pause_) == 0;
    return pause_set_;
}

void TerminalMode::put_back()
{
    termios now;
    if (pause_set_ && holder() == Holder::this_process && tcgetattr(tty_, &now) == 0 &&
        same_mode(now, pause_))
        change_mode(tty_, normal_);
}

}  // namespace console
