/* Preloaded into a program, sends it SIGTTOU while it sets its pause mode on the terminal, as
   another process may at that instant, and holds its first sleep after that until the terminal
   has a byte: a signal noted during the change shows only if it is acted on before the key. */
/* The wrappers below stand for the C library's own ppoll, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

static int signalled, held;

int tcsetattr(int fd, int optional_actions, const struct termios* termios_p)
{
    int (*real_tcsetattr)(int, int, const struct termios*);
    *(void**)&real_tcsetattr = dlsym(RTLD_NEXT, "tcsetattr");
    if (!signalled && !(termios_p->c_lflag & ICANON)) {
        signalled = 1;
        kill(getpid(), SIGTTOU);
    }
    return real_tcsetattr(fd, optional_actions, termios_p);
}

int ppoll(struct pollfd* fds, nfds_t nfds, const struct timespec* timeout, const sigset_t* ss)
{
    int (*real_ppoll)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    *(void**)&real_ppoll = dlsym(RTLD_NEXT, "ppoll");
    if (signalled && !held) {
        held = 1;
        /* With the caller's mask, which blocks the signals the sleep would let through. */
        poll(fds, nfds, -1);
    }
    return real_ppoll(fds, nfds, timeout, ss);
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
