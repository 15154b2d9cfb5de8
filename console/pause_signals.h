// The signals during the pause. Their handlers only take note; the wait acts on what was noted
// between two sleeps, so that putting the terminal back, stopping and ending all happen in one
// place, outside any handler.
//
// The signals caught are those whose default action ends the process, the catchable stop
// signals and SIGCONT. They are blocked for the whole pause except while it sleeps, so that one
// that comes while the wait is busy wakes the next sleep at once instead of being missed.
#pragma once

#include <csignal>

namespace console {

// A run started with both SIGINT and SIGQUIT ignored: the mark POSIX shells put on a job
// started with `&` where there is no job control.
bool started_with_interrupts_ignored();

class PauseSignals {
public:
    PauseSignals();
    ~PauseSignals();  // every action and the signal mask as they were
    PauseSignals(const PauseSignals&) = delete;
    PauseSignals& operator=(const PauseSignals&) = delete;

    // The mask to sleep with: the caller's own, so that the caught signals wake the sleep.
    const sigset_t* waking_mask() const { return &waking_; }
    // Lets the signals that came in while the wait was busy reach their handlers.
    void collect();
    // A noted signal that ends the process, or that stops it; 0 when there is none.
    int take_ending();
    int take_stop();

    // Ends the process by the signal with its default action (a core dump where that is the
    // default).
    [[noreturn]] void end_by(int signal_number);
    // Stops the process as the signal's default action does, and returns once it is continued.
    // False when it did not stop: the signal is ignored, or the kernel dropped the stop because
    // the process group is orphaned (the process is its terminal's session leader, or its
    // shell has gone).
    bool stop_by(int signal_number);

private:
    sigset_t waking_;
    sigset_t caught_;
};

}  // namespace console
