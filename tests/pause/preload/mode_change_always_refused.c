/* Preloaded into a program, refuses every change of the terminal to the pause mode as the
   kernel refuses one from behind the foreground (EINTR), but without the SIGTTOU that comes
   with it there: an answer no system gives, after which the pause must still not spin. Each
   refusal adds a byte to the file CALLS_COUNTED_IN names, where it is set, so that a test can
   tell how often the pause tried. */
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

static void count_call(void)
{
    const char* file = getenv("CALLS_COUNTED_IN");
    if (!file)
        return;
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!write(fd, "x", 1);
        close(fd);
    }
}

int tcsetattr(int fd, int optional_actions, const struct termios* termios_p)
{
    int (*real_tcsetattr)(int, int, const struct termios*);
    if (!(termios_p->c_lflag & ICANON)) {
        count_call();
        errno = EINTR;
        return -1;
    }
    *(void**)&real_tcsetattr = dlsym(RTLD_NEXT, "tcsetattr");
    return real_tcsetattr(fd, optional_actions, termios_p);
}
