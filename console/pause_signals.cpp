#include "pause_signals.h"

#include <cerrno>
#include <sys/select.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#elif defined(__FreeBSD__)
#include <sys/procctl.h>
#endif

namespace console {

namespace {

// Every catchable signal whose default action ends the process, beside the real-time ones. Of
// two noted by one look (both sent while the process was stopped, say), the first here ends
// it, whichever came first, and the parent sees that one's status: the one with the lower
// number in Linux's numbering, but for the ones not every system has, which come last. (The
// kernel's own order for pending signals differs: it hands over the synchronous ones first.)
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

// The signal the system sends when the parent ends. Its default action is to ignore it, so that
// one that comes after the pause does nothing. It alone does not tell that the parent has gone:
// Linux sends it too when the thread that started the program ends while its process goes on,
// a child the program inherited from the process it replaced (sh -c 'helper & exec program')
// sends it as it ends, and any process may send it.
constexpr int parent_gone = SIGCHLD;

// The parent when the pause began, as getppid() reads it.
pid_t parent_at_start = 0;

// Whether the parent the pause began with has gone, when parent_gone has come: the process
// then has a new parent. Where the parent is outside the process's PID namespace (unshare -p
// -f), getppid() reads 0 whoever the parent is; there the notice counts when it comes from
// outside the namespace as no child's end does (SI_USER, from a process it cannot name).
bool parent_has_gone(const siginfo_t* info)
{
    if (getppid() != parent_at_start)
        return true;
    return parent_at_start == 0 && info->si_code == SI_USER && info->si_pid == 0;
}

// What the handlers write: whether each signal has come and not yet been taken, by its number.
// A handler runs with every handled signal blocked, and only where the pause unblocks them,
// when it reads none of these: while it sleeps, in deliver_pending() and in stop_by(), and
// SIGTTOU's while the terminal's mode is changed.
volatile std::sig_atomic_t noted[signal_count];

// Keeps errno as the interrupted code had it, for a handler's lifetime.
class ErrnoKept {
public:
    ErrnoKept() : saved_(errno) {}
    ~ErrnoKept() { errno = saved_; }
    ErrnoKept(const ErrnoKept&) = delete;
    ErrnoKept& operator=(const ErrnoKept&) = delete;

private:
    int saved_;
};

extern "C" void note_signal(int signal_number)
{
    const ErrnoKept kept;
    noted[signal_number] = 1;
}

// The one thing done in a handler beyond a note: when the parent has ended, its shell reads the
// terminal's mode as soon as it hears of it, and the mode must be back by then. Set by the
// constructor before the handler is; parent_gone is blocked while the terminal's mode is
// changed, so that its handler never comes in the midst of another change. A parent_gone of any
// other origin is neither acted on nor noted.
PauseSignals::Action parent_gone_action = nullptr;
void* parent_gone_context = nullptr;

extern "C" void note_parent_gone(int signal_number, siginfo_t* info, void* /*context*/)
{
    const ErrnoKept kept;  // the action reads and sets the terminal's mode
    if (!parent_has_gone(info))
        return;
    parent_gone_action(parent_gone_context);
    note_signal(signal_number);
}

bool is_ignored(int signal_number)
{
    struct sigaction action;
    return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void set_default_action(int signal_number)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(signal_number, &action, nullptr);
}

// Takes signal_number from the noted set, if it is there.
bool take(int signal_number)
{
    if (!noted[signal_number])
        return false;
    noted[signal_number] = 0;
    return true;
}

template <typename Each>
void for_each_signal_of_the_pause(Each each)
{
    for (int s : ending_signals)
        each(s);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        each(s);
#endif
    for (int s : stop_signals)
        each(s);
    each(SIGCONT);
    each(parent_gone);
}

// Takes note of the parent, and asks the system for parent_gone when it ends, where it has such
// a notice; elsewhere the wait's look at who has the terminal finds out. Where the parent has
// ended before the notice was asked for, it is noted now. The notice stays asked for after the
// pause: by then parent_gone has its own action back, which ignores it.
void watch_parent()
{
    parent_at_start = getppid();
#if defined(__linux__) || defined(__FreeBSD__)
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, parent_gone);
#else
    int signal_number = parent_gone;
    procctl(P_PID, 0, PROC_PDEATHSIG_CTL, &signal_number);
#endif
    if (getppid() != parent_at_start)
        noted[parent_gone] = 1;
#endif
}

}  // namespace

bool started_with_interrupts_ignored()
{
    return is_ignored(SIGINT) && is_ignored(SIGQUIT);
}

PauseSignals::PauseSignals(Action on_parent_gone, Check in_foreground, void* context)
    : in_foreground_(in_foreground), context_(context)
{
    parent_gone_action = on_parent_gone;
    parent_gone_context = context;
    for (volatile std::sig_atomic_t& each : noted)
        each = 0;
    sigemptyset(&ttou_);
    sigaddset(&ttou_, SIGTTOU);
    sigemptyset(&handled_);
    for_each_signal_of_the_pause([this](int s) { sigaddset(&handled_, s); });
    sigprocmask(SIG_BLOCK, &handled_, &waking_);

    for_each_signal_of_the_pause([this](int s) {
        Saved& saved = saved_[saved_count_];
        sigaction(s, nullptr, &saved.action);
        // A signal the process was started to ignore (nohup, trap '' INT) stays ignored, but for
        // three: SIGCONT continues the process all the same, and catching it only lets it wake
        // the wait; SIGTTOU ignored would let a change of the terminal's mode through from
        // outside the foreground, so it is handled, and dropped when it comes; and the pause's
        // own notice that the parent has ended.
        if (saved.action.sa_handler == SIG_IGN && s != SIGCONT && s != SIGTTOU &&
            s != parent_gone) {
            sigdelset(&handled_, s);
            return;
        }
        saved.signal_number = s;
        ++saved_count_;
        handle(s);
    });
    watch_parent();
}

PauseSignals::~PauseSignals()
{
    for (int i = 0; i < saved_count_; ++i)
        sigaction(saved_[i].signal_number, &saved_[i].action, nullptr);
    sigprocmask(SIG_SETMASK, &waking_, nullptr);
}

// The noting handler, with every handled signal blocked while it runs. No SA_RESTART: a change
// of the terminal's mode from outside the foreground must fail with EINTR after the kernel's
// SIGTTOU, not be tried again for ever.
void PauseSignals::handle(int signal_number)
{
    struct sigaction action = {};
    if (signal_number == parent_gone) {
        action.sa_sigaction = note_parent_gone;
        action.sa_flags = SA_SIGINFO;
    } else {
        action.sa_handler = note_signal;
    }
    action.sa_mask = handled_;
    sigaction(signal_number, &action, nullptr);
}

bool PauseSignals::ignored_at_start(int signal_number) const
{
    for (int i = 0; i < saved_count_; ++i)
        if (saved_[i].signal_number == signal_number)
            return saved_[i].action.sa_handler == SIG_IGN;
    return true;
}

void PauseSignals::deliver_pending()
{
    sigprocmask(SIG_SETMASK, &waking_, nullptr);
    sigprocmask(SIG_BLOCK, &handled_, nullptr);
}

bool PauseSignals::any_noted() const
{
    bool any = false;
    for_each_signal_of_the_pause([&any](int s) { any = any || noted[s] != 0; });
    return any;
}

int PauseSignals::take_ending()
{
    int found = 0;
    for_each_signal_of_the_pause([&found](int s) {
        const bool ending =
            s != SIGTSTP && s != SIGTTIN && s != SIGTTOU && s != SIGCONT && s != parent_gone;
        if (found == 0 && ending && take(s))
            found = s;
    });
    return found;
}

int PauseSignals::take_stop()
{
    for (int s : stop_signals)
        if (take(s) && !ignored_at_start(s))
            return s;
    return 0;
}

bool PauseSignals::take_continued()
{
    return take(SIGCONT);
}

bool PauseSignals::take_parent_gone()
{
    return take(parent_gone);
}

void PauseSignals::end_by(int signal_number)
{
    set_default_action(signal_number);
    raise(signal_number);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Reached only where the kernel drops the signal's default action for the process: in the
    // first process of a PID namespace. Its exit status then carries the signal as a shell
    // gives it for a command the signal ended.
    _exit(128 + signal_number);
}

bool PauseSignals::stop_by(int signal_number)
{
    if (ignored_at_start(signal_number))
        return false;
    take(SIGCONT);
    if (getpid() == 1)
        return stop_as_first_process(signal_number);
    set_default_action(signal_number);
    raise(signal_number);
    // Delivered here: the process stops until SIGCONT, whose handler then runs before the
    // mask is set again, at once: another stop that comes before the handler is back then
    // waits to be noted instead of stopping the process by its default action. An orphaned
    // process group drops the stop and goes straight on.
    sigset_t stop_and_continue;
    sigemptyset(&stop_and_continue);
    sigaddset(&stop_and_continue, signal_number);
    sigaddset(&stop_and_continue, SIGCONT);
    sigprocmask(SIG_UNBLOCK, &stop_and_continue, nullptr);
    sigprocmask(SIG_BLOCK, &stop_and_continue, nullptr);

    handle(signal_number);
    return take(SIGCONT);
}

// The first process of a PID namespace (unshare -p -f, a container's entry point) does not stop
// by a stop signal's default action: the kernel drops it, from the process itself or from
// anyone in the namespace. So the process stops as far as the person sees. The signal goes to
// its process group, so that the job's processes outside the namespace, among them the one its
// shell waits for (unshare), stop by it and the shell says so; the process itself reads nothing
// and waits for SIGCONT, as a stopped process does. The signal's own copy, pending here where
// it is blocked, goes as the signal is ignored for a moment, and the stops noted meanwhile go
// too, as SIGCONT discards those pending.
bool PauseSignals::stop_as_first_process(int signal_number)
{
    kill(0, signal_number);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(signal_number, &ignore, nullptr);
    handle(signal_number);
    if (!wait_for_sigcont_where_taken())
        return false;
    for (int s : stop_signals)
        take(s);
    return take(SIGCONT);
}

// Waits for SIGCONT; false at the parent's end, or where the terminal is still the process's
// half a second after the stop. A job-control shell takes its terminal back within moments of
// a stop; where nobody does, the kernel has dropped the group's stop as it does for an orphaned
// group (the process's launcher is its terminal's session leader: script, ssh -t, a
// container's own terminal), nobody will send SIGCONT, and the pause goes on as it does there
// outside a namespace.
bool PauseSignals::wait_for_sigcont_where_taken()
{
    constexpr int look_ms = 100;
    constexpr int looks_before_taken = 5;
    const timespec look{0, look_ms * 1000000L};
    for (int looks = 0; !noted[SIGCONT];) {
        if (noted[parent_gone])
            return false;
        const int found = pselect(0, nullptr, nullptr, nullptr, &look, &waking_);
        if (found == 0 && ++looks == looks_before_taken && in_foreground_(context_))
            return false;
    }
    return true;
}

}  // namespace console
