/* Preloaded into a program, refuses every change of the terminal to the pause mode as the
   kernel refuses one from behind the foreground (EINTR), but without the SIGTTOU that comes
   with it there: an answer no system gives, after which the pause must still not spin. Each
   refusal is counted (count_call.h), so that a test can tell how often the pause tried. */
#include "count_call.h"

#include <dlfcn.h>
#include <errno.h>
#include <termios.h>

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
