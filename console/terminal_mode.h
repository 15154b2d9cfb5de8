// Keeps the controlling terminal during the pause: its mode, and whose it is.
//
// The terminal belongs to whoever is in its foreground. This process sets its pause mode only
// there, and takes the mode it then finds as the normal one (a shell or the user may have
// changed it while the process was stopped). The pause owns only the settings it changes:
// line mode, echo, IEXTEN, IXON, VMIN and VTIME. Putting back gives each of them its normal
// value where it still has the pause's, and keeps every other setting as it is then, so that a
// change made from outside during the pause (stty -F) stays. Another job's terminal is put
// back only where it still has the pause mode exactly: anything else there is that job's.
#pragma once

#include <csignal>
#include <termios.h>

namespace console {

class TerminalMode {
public:
    enum class Owner { this_process, another_job, nobody /* hung up, or no longer ours */ };
    enum class Change { made, refused /* from outside the foreground: SIGTTOU has come */, failed };

    TerminalMode() = default;
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Opens the controlling terminal; false when there is none.
    bool open();
    int descriptor() const { return tty_; }
    // Whose process group is in the terminal's foreground. Called with SIGTTIN blocked or
    // ignored: where the groups' numbers cannot tell (both outside the
    // process's PID namespace), the terminal is asked, which neither changes nor stops anything.
    Owner foreground_owner() const;
    // Sets the pause mode, unless it is set already; continued says that SIGCONT has come
    // since, after which the mode found is the normal one unless it is still the pause mode.
    // The caller lets the kernel refuse the change from outside the foreground
    // (PauseSignals::run_with_sigttou_let_through).
    Change set_pause_mode(bool continued);
    // Gives the settings the pause changed their normal values back. Called with SIGTTOU
    // blocked, it goes through from outside the foreground too.
    void restore();

private:
    bool has_pause_mode() const;
    bool reads_in_the_foreground() const;

    int tty_ = -1;
    // pause_ holds the mode as the terminal took it, not yet put back. A signal handler writes
    // it (restore(), when the parent ends).
    volatile std::sig_atomic_t pause_set_ = 0;
    termios normal_{}, pause_{};
};

}  // namespace console
