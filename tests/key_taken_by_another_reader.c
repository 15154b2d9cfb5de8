/* Preloaded into a program, takes the first byte that its wait for a key sees ready, between
   the wait and the program's read, as another reader of the same terminal may: the program
   then finds nothing to read. */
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

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    int (*real_ppoll)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    *(void**)&real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    const int ready = real_ppoll(fds, count, timeout, mask);
    for (nfds_t i = 0; ready > 0 && i < count; ++i)
        if (fds[i].revents & POLLIN)
            take_byte(fds[i].fd);
    return ready;
}

int pselect(int count, fd_set* readable, fd_set* writable, fd_set* failed,
            const struct timespec* timeout, const sigset_t* mask)
{
    int (*real_pselect)(int, fd_set*, fd_set*, fd_set*, const struct timespec*, const sigset_t*);
    *(void**)&real_pselect = dlsym(RTLD_NEXT, "pselect");
    const int ready = real_pselect(count, readable, writable, failed, timeout, mask);
    for (int fd = 0; ready > 0 && readable && fd < count; ++fd)
        if (FD_ISSET(fd, readable))
            take_byte(fd);
    return ready;
}
