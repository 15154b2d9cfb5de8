/* Preloaded into a program, stops it (SIGSTOP) just before its first read of a terminal, as a
   stop from outside may at that moment: between its wait, which saw the key, and the read. */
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
