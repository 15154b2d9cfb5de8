// The controlling terminal during the pause: its mode, and whose it is.
//
// The terminal belongs to whoever is in its foreground. This process sets its pause mode only
// there, and takes the mode it then finds as the normal one (a shell or the user may have
// changed it while the process was stopped). It puts the normal mode back wherever the
// terminal still has the pause mode it set, in the foreground or not: anything else on the
// terminal belongs to someone else.
#pragma once

#include <termios.h>

namespace console {

class TerminalMode {
public:
    enum class Holder { this_process, another_job, nobody /* hung up, or no longer ours */ };
    enum class Change { made, refused /* from outside the foreground: SIGTTOU has come */, failed };

    TerminalMode() = default;
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Opens the controlling terminal; false when there is none.
    bool open();
    int descriptor() const { return tty_; }
    // Whose process group is in the terminal's foreground.
    Holder holder() const;
    // Sets the pause mode, unless the terminal has it already. The caller lets the kernel
    // refuse the change from outside the foreground (PauseSignals::foreground_only).
    Change set_pause_mode();
    // The normal mode back, where the terminal still has the pause mode. Called with SIGTTOU
    // blocked, it goes through from outside the foreground too.
    void put_back();

private:
    bool has_pause_mode() const;

    int tty_ = -1;
    bool pause_set_ = false;  // pause_ holds the mode as the terminal took it
    termios normal_{}, pause_{};
};

}  // namespace console
