#include "pause_signals.h"

#include <unistd.h>

namespace console {

namespace {

// Every catchable signal whose default action ends the process, beside the real-time ones.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

volatile sig_atomic_t noted[NSIG];
struct sigaction saved_actions[NSIG];
bool caught[NSIG];

extern "C" void note_signal(int signal_number)
{
    noted[signal_number] = 1;
}

bool is_ignored(int signal_number)
{
    struct sigaction action;
    return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The handler that notes the signal, with every caught signal blocked while it runs. No
// SA_RESTART: a change of the terminal's mode from outside the foreground must fail with EINTR
// after the kernel's SIGTTOU, not be tried again for ever.
void note_by_handler(int signal_number, const sigset_t& caught)
{
    struct sigaction action = {};
    action.sa_handler = note_signal;
    action.sa_mask = caught;
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
}

void set_default_action(int signal_number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal_number, &action, nullptr);
}

template <typename Each>
void for_each_caught_signal(Each each)
{
    for (int s : ending_signals)
        each(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        each(s);
    for (int s : stop_signals)
        each(s);
    each(SIGCONT);
}

}  // namespace

bool started_with_interrupts_ignored()
{
    return is_ignored(SIGINT) && is_ignored(SIGQUIT);
}

PauseSignals::PauseSignals()
{
    sigemptyset(&caught_);
    for_each_caught_signal([this](int s) { sigaddset(&caught_, s); });
    sigprocmask(SIG_BLOCK, &caught_, &waking_);

    for_each_caught_signal([this](int s) {
        noted[s] = 0;
        sigaction(s, nullptr, &saved_actions[s]);
        // A signal the process was started to ignore (nohup, trap '' INT) stays ignored.
        // SIGCONT continues the process all the same; catching it only lets it wake the wait.
        caught[s] = s == SIGCONT || saved_actions[s].sa_handler != SIG_IGN;
        if (!caught[s]) {
            sigdelset(&caught_, s);
            return;
        }
        note_by_handler(s, caught_);
    });
}

PauseSignals::~PauseSignals()
{
    for (int s = 1; s < NSIG; ++s)
        if (caught[s]) {
            sigaction(s, &saved_actions[s], nullptr);
            caught[s] = false;
        }
    sigprocmask(SIG_SETMASK, &waking_, nullptr);
}

void PauseSignals::collect()
{
    sigprocmask(SIG_SETMASK, &waking_, nullptr);
    sigprocmask(SIG_BLOCK, &caught_, nullptr);
}

int PauseSignals::take_ending()
{
    for (int s = 1; s < NSIG; ++s)
        if (noted[s] && s != SIGCONT && s != SIGTSTP && s != SIGTTIN && s != SIGTTOU) {
            noted[s] = 0;
            return s;
        }
    return 0;
}

int PauseSignals::take_stop()
{
    for (int s : stop_signals)
        if (noted[s]) {
            noted[s] = 0;
            return s;
        }
    return 0;
}

void PauseSignals::end_by(int signal_number)
{
    set_default_action(signal_number);
    raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the signal has ended the process.
    _exit(128 + signal_number);
}

bool PauseSignals::stop_by(int signal_number)
{
    if (!caught[signal_number])
        return false;
    set_default_action(signal_number);
    noted[SIGCONT] = 0;
    raise(signal_number);
    // Delivered here: the process stops until SIGCONT, whose handler then runs before the
    // mask is set again. An orphaned process group drops the stop and goes straight on.
    sigset_t stop_and_continue;
    sigemptyset(&stop_and_continue);
    sigaddset(&stop_and_continue, signal_number);
    sigaddset(&stop_and_continue, SIGCONT);
    sigprocmask(SIG_UNBLOCK, &stop_and_continue, nullptr);
    sigprocmask(SIG_BLOCK, &stop_and_continue, nullptr);

    note_by_handler(signal_number, caught_);
    const bool continued = noted[SIGCONT];
    noted[SIGCONT] = 0;
    return continued;
}

}  // namespace console
