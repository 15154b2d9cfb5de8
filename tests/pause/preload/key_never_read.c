/* Preloaded into a program, answers every read of one byte from a terminal with EAGAIN, as when
   another reader of the terminal takes each byte first, while the byte stays there and the wait
   keeps seeing it ready: an answer the pause must not spin on. Each such read is counted
   (count_call.h), so that a test can tell how often the pause tried. */
/* The wrappers below stand for the C library's own read, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include "count_call.h"

#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

ssize_t read(int fd, void* buf, size_t nbytes)
{
    ssize_t (*real_read)(int, void*, size_t);
    if (nbytes == 1 && isatty(fd)) {
        count_call();
        errno = EAGAIN;
        return -1;
    }
    *(void**)&real_read = dlsym(RTLD_NEXT, "read");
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
