/* Preloaded into a program, answers every read of one byte from a terminal with EAGAIN, as when
   another reader of the terminal takes each byte first, while the byte stays there and the wait
   keeps seeing it ready: an answer the pause must not spin on. Each such read adds a byte to the
   file CALLS_COUNTED_IN names, so that a test can tell how often the pause tried. */
/* The wrapper below stands for the C library's own read, not for the inline one that
   _FORTIFY_SOURCE declares. */
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

ssize_t read(int fd, void* buf, size_t nbytes)
{
    ssize_t (*real_read)(int, void*, size_t);
    if (nbytes == 1 && isatty(fd)) {
        const char* file = getenv("CALLS_COUNTED_IN");
        const int counted = file ? open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
        if (counted >= 0) {
            (void)!write(counted, "x", 1);
            close(counted);
        }
        errno = EAGAIN;
        return -1;
    }
    *(void**)&real_read = dlsym(RTLD_NEXT, "read");
    return real_read(fd, buf, nbytes);
}
