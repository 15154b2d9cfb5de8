/* Preloaded into a program, stops it (SIGSTOP) just before its first read of a terminal, as a
   stop from outside may at that moment: between its wait, which saw the key, and the read. */
/* The wrappers below stand for the C library's own read, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

ssize_t read(int fd, void* buf, size_t nbytes)
{
    static int stopped;
    ssize_t (*real_read)(int, void*, size_t);
    *(void**)&real_read = dlsym(RTLD_NEXT, "read");
    if (!stopped && isatty(fd)) {
        stopped = 1;
        raise(SIGSTOP);
    }
    return real_read(fd, buf, nbytes);
}

/* Where the program is built with _FORTIFY_SOURCE and the C library fortifies read for its
   compiler (glibc 2.40 and later do for Clang), it calls this checked variant instead. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier): the C library's own name, stood in for. */
ssize_t __read_chk(int fd, void* buf, size_t nbytes, size_t buf_size)
{
    (void)buf_size;
    return read(fd, buf, nbytes);
}
