/* Preloaded into a program, hands its terminal to the session leader's process group just
   before the program's first change of the terminal's mode, as a SIGSTOP and bg would at that
   moment: the change then comes from outside the foreground. */
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

int tcsetattr(int fd, int optional_actions, const struct termios* termios_p)
{
    static int handed_over;
    int (*real_tcsetattr)(int, int, const struct termios*);
    *(void**)&real_tcsetattr = dlsym(RTLD_NEXT, "tcsetattr");
    if (!handed_over) {
        handed_over = 1;
        tcsetpgrp(fd, getsid(0));
    }
    return real_tcsetattr(fd, optional_actions, termios_p);
}
