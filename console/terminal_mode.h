// The controlling terminal during the pause: its mode, and when this process may change it.
//
// The terminal belongs to whoever is in its foreground. This process sets its pause mode only
// there, takes the mode it then finds as the normal one (a shell or the user may have changed
// it while the process was stopped), and puts the normal mode back only while it is still in
// the foreground and the terminal still has the pause mode it set: anything else on the
// terminal belongs to someone else.
#pragma once

#include <termios.h>

namespace console {

class TerminalMode {
public:
    enum class Holder { this_process, another_job, nobody /* hung up, or no longer ours */ };

    TerminalMode() = default;
    ~TerminalMode();
    TerminalMode(const TerminalMode&) = delete;
    TerminalMode& operator=(const TerminalMode&) = delete;

    // Opens the controlling terminal; false when there is none.
    bool open();
    int descriptor() const { return tty_; }
    // Whose process group is in the terminal's foreground.
    Holder holder() const;
    // In the foreground: sets the pause mode, unless the terminal has it already. False when
    // the terminal gives no mode, or refuses the change (errno EINTR: the process is no longer
    // in the foreground, and SIGTTOU has come).
    bool set_pause_mode();
    // The normal mode back, where the terminal still has the pause mode and this process is
    // in the foreground.
    void put_back();

private:
    int tty_ = -1;
    bool pause_set_ = false;  // pause_ holds the mode as the terminal took it
    termios normal_{}, pause_{};
};

}  // namespace console
