/* Preloaded into a program, takes the first byte that its wait for a key sees ready, between
   the wait and the program's read, as another reader of the same terminal may: the program
   then finds nothing to read. */
/* The wrappers below stand for the C library's own ppoll and pselect, not for the inline
   ones that _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

static int taken;

static void take_byte(int fd)
{
    char byte;
    if (!taken && isatty(fd))
        taken = read(fd, &byte, 1) == 1;
}

int ppoll(struct pollfd* fds, nfds_t nfds, const struct timespec* timeout, const sigset_t* ss)
{
    int (*real_ppoll)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    *(void**)&real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    const int ready = real_ppoll(fds, nfds, timeout, ss);
    for (nfds_t i = 0; ready > 0 && i < nfds; ++i)
        if (fds[i].revents & POLLIN)
            take_byte(fds[i].fd);
    return ready;
}

int pselect(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
            const struct timespec* timeout, const sigset_t* sigmask)
{
    int (*real_pselect)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
    *(void**)&real_pselect = dlsym(RTLD_NEXT, "pselect");
    const int ready = real_pselect(nfds, readfds, writefds, exceptfds, timeout, sigmask);
    for (int fd = 0; ready > 0 && readfds && fd < nfds; ++fd)
        if (FD_ISSET(fd, readfds))
            take_byte(fd);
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
