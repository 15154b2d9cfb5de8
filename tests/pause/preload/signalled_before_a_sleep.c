/* Preloaded into a program, sends it SIGTERM at its first look at the terminal's foreground
   after it has read a byte from the terminal: in its wait for a key, after the look at which
   signals have come and before the next sleep, as a signal from another process may come. */
/* The wrapper below stands for the C library's own read, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

static int byte_read, signalled;

ssize_t read(int fd, void* buf, size_t nbytes)
{
    ssize_t (*real_read)(int, void*, size_t);
    *(void**)&real_read = dlsym(RTLD_NEXT, "read");
    const ssize_t got = real_read(fd, buf, nbytes);
    if (got > 0 && isatty(fd))
        byte_read = 1;
    return got;
}

pid_t tcgetpgrp(int fd)
{
    pid_t (*real_tcgetpgrp)(int);
    *(void**)&real_tcgetpgrp = dlsym(RTLD_NEXT, "tcgetpgrp");
    if (byte_read && !signalled) {
        signalled = 1;
        kill(getpid(), SIGTERM);
    }
    return real_tcgetpgrp(fd);
}

/* Where the program is built with _FORTIFY_SOURCE and the C library fortifies read for its
   compiler (glibc 2.40 and later do for Clang), it calls this checked variant instead. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, stood in for. */
ssize_t __read_chk(int fd, void* buf, size_t nbytes, size_t buf_size)
{
    (void)buf_size;
    return read(fd, buf, nbytes);
}
