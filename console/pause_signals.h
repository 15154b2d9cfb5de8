// The signals during the pause. Their handlers take note; the wait acts on what was noted
// before each sleep, so that stopping and ending happen in one place, outside any handler. The
// one thing done in a handler is to put the terminal's mode back when the parent ends, since
// the parent's shell reads the mode as soon as it hears of the end.
//
// The signals handled are those whose default action ends the process, the catchable stop
// signals, SIGCONT, and SIGCHLD, which the system sends, where it can, when the parent ends.
// SIGCHLD also comes when a child the process inherited ends, or the thread that started it,
// or from anyone: it is taken to say that the parent has gone only when the process has a new
// parent. They are blocked for the whole pause, so that one that comes while the wait is busy
// wakes the next sleep at once instead of being missed, except where the pause lets them
// through: while it sleeps, in deliver_pending(), in stop_by(), and SIGTTOU alone while the
// terminal's mode is changed (see run_with_sigttou_let_through). Their handlers run there
// only.
#pragma once

#include <csignal>

namespace console {

// A run started with both SIGINT and SIGQUIT ignored: the mark POSIX shells put on a job
// started with `&` where there is no job control.
bool started_with_interrupts_ignored();

// One more than the highest signal number the system has, so that each signal has its place in
// a table indexed by its number: 65 on Linux (128 on MIPS), 129 on FreeBSD, 32 on macOS.
#if defined(_NSIG)
inline constexpr int signal_count = _NSIG;
#elif defined(_SIG_MAXSIG)
inline constexpr int signal_count = _SIG_MAXSIG + 1;
#else
inline constexpr int signal_count = NSIG;
#endif

// One object at a time: the handlers note into one set for the whole process.
class PauseSignals {
public:
    // What must be done at once when the parent ends, in the handler itself: only what a
    // signal handler may do. Not called for a SIGCHLD of any other origin.
    using Action = void (*)(void* context);
    // Whether the process's group has the terminal's foreground.
    using Check = bool (*)(void* context);
    PauseSignals(Action on_parent_gone, Check in_foreground, void* context);
    ~PauseSignals();  // every action and the signal mask as they were
    PauseSignals(const PauseSignals&) = delete;
    PauseSignals& operator=(const PauseSignals&) = delete;

    // The mask to sleep with: the caller's own, so that the handled signals wake the sleep.
    const sigset_t* waking_mask() const { return &waking_; }
    // Lets the signals that came in while the wait was busy reach their handlers.
    void deliver_pending();
    // Whether a signal has been noted and not yet taken.
    bool any_noted() const;
    // A noted signal that ends the process, or that stops it; 0 when there is none. A SIGTTOU
    // the process was started to ignore is dropped here: it only says that a change of the
    // terminal's mode was refused.
    int take_ending();
    int take_stop();
    // Whether SIGCONT has come since the last call.
    bool take_continued();
    // Whether the parent process, the one that started this one, has ended since the pause
    // began: told by the system where it can (Linux, FreeBSD), elsewhere seen only at a SIGCHLD
    // that comes after it. A child's end or the starting thread's is not the parent's.
    bool take_parent_gone();

    // Runs change, a change of the terminal's mode, with SIGTTOU handled and let through,
    // whatever the process inherited: from outside the foreground the kernel then refuses the
    // change and sends SIGTTOU, where an ignored or blocked SIGTTOU would let it through.
    template <typename Change>
    auto run_with_sigttou_let_through(Change change)
    {
        sigprocmask(SIG_UNBLOCK, &ttou_, nullptr);
        const auto result = change();
        sigprocmask(SIG_BLOCK, &ttou_, nullptr);
        return result;
    }

    // Ends the process by the signal with its default action (a core dump where that is the
    // default).
    [[noreturn]] void end_by(int signal_number);
    // Stops the process as the signal's default action does, and returns once it is continued.
    // False when it did not stop: the signal is ignored, or the kernel dropped the stop because
    // the process group is orphaned (the process is its terminal's session leader, or its
    // shell has gone). The first process of a PID namespace, which the kernel does not stop,
    // stops its job and waits for SIGCONT instead; false there too where nobody has taken the
    // terminal half a second later (an orphaned group), or at its parent's end.
    bool stop_by(int signal_number);

private:
    struct Saved {
        int signal_number;
        struct sigaction action;
    };

    bool stop_as_first_process(int signal_number);
    bool wait_for_sigcont_where_taken();
    void handle(int signal_number);
    bool ignored_at_start(int signal_number) const;

    sigset_t waking_;            // the caller's mask
    sigset_t handled_;           // the signals with the noting handler
    sigset_t ttou_;              // SIGTTOU alone
    Saved saved_[signal_count];  // each signal at most once
    int saved_count_ = 0;
    Check in_foreground_;
    void* context_;
};

}  // namespace console
