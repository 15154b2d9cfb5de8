/* Preloaded into a program, holds it for five seconds after a signal ends its wait for a key
   (ppoll or pselect interrupted), as a loaded machine may: what its handler does shows at once,
   what the program does after the wait shows only then. */
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <sys/select.h>
#include <time.h>

static void hold(void)
{
    const struct timespec five_seconds = {5, 0};
    nanosleep(&five_seconds, NULL);
    errno = EINTR;
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    int (*real_ppoll)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    *(void**)&real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    const int ready = real_ppoll(fds, count, timeout, mask);
    if (ready < 0 && errno == EINTR)
        hold();
    return ready;
}

int pselect(int count, fd_set* readable, fd_set* writable, fd_set* failed,
            const struct timespec* timeout, const sigset_t* mask)
{
    int (*real_pselect)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
    *(void**)&real_pselect = dlsym(RTLD_NEXT, "pselect");
    const int ready = real_pselect(count, readable, writable, failed, timeout, mask);
    if (ready < 0 && errno == EINTR)
        hold();
    return ready;
}
