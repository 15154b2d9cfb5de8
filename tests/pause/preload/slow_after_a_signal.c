/* Preloaded into a program, holds it for five seconds after a signal ends its wait for a key
   (ppoll or pselect interrupted), as a loaded machine may: what its handler does shows at once,
   what the program does after the wait shows only then. */
/* The wrappers below stand for the C library's own ppoll and pselect, not for the inline
   ones that _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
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

int ppoll(struct pollfd* fds, nfds_t nfds, const struct timespec* timeout, const sigset_t* ss)
{
    int (*real_ppoll)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    *(void**)&real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    const int ready = real_ppoll(fds, nfds, timeout, ss);
    if (ready < 0 && errno == EINTR)
        hold();
    return ready;
}

int pselect(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
            const struct timespec* timeout, const sigset_t* sigmask)
{
    int (*real_pselect)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
    *(void**)&real_pselect = dlsym(RTLD_NEXT, "pselect");
    const int ready = real_pselect(nfds, readfds, writefds, exceptfds, timeout, sigmask);
    if (ready < 0 && errno == EINTR)
        hold();
    return ready;
}

/* Where the program is built with _FORTIFY_SOURCE and the C library fortifies ppoll for its
   compiler (glibc 2.40 and later do for Clang), it calls this checked variant instead. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, stood in for. */
int __ppoll_chk(struct pollfd* fds, nfds_t nfds, const struct timespec* timeout, const sigset_t* ss,
                size_t fds_size)
{
    (void)fds_size;
    return ppoll(fds, nfds, timeout, ss);
}
