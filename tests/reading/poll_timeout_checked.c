/* Preloaded into a program, answers a poll whose timeout is below -1 with EINVAL, as FreeBSD and
   macOS do: Linux takes any negative timeout for no limit, so that a wait for ever written with
   another negative number works here and fails there. */
/* The wrapper below stands for the C library's own poll, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <stddef.h>

int poll(struct pollfd* fds, nfds_t nfds, int timeout)
{
    int (*real_poll)(struct pollfd*, nfds_t, int);
    if (timeout < -1) {
        errno = EINVAL;
        return -1;
    }
    *(void**)&real_poll = dlsym(RTLD_NEXT, "poll");
    return real_poll(fds, nfds, timeout);
}

/* Where the program is built with _FORTIFY_SOURCE, the C library may call this checked variant
   instead. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, stood in for. */
int __poll_chk(struct pollfd* fds, nfds_t nfds, int timeout, size_t fds_size)
{
    (void)fds_size;
    return poll(fds, nfds, timeout);
}
