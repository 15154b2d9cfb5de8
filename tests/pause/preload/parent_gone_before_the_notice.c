/* Preloaded into a program, ends its parent just before the program asks to be told when its
   parent ends (Linux's PR_SET_PDEATHSIG), as the parent may end at that moment. */
#include <dlfcn.h>
#include <linux/prctl.h>
#include <signal.h>
#include <stdarg.h>
#include <unistd.h>

int prctl(int option, ...)
{
    unsigned long argument[4];
    va_list arguments;
    va_start(arguments, option);
    for (int i = 0; i < 4; ++i)
        argument[i] = va_arg(arguments, unsigned long);
    va_end(arguments);
    if (option == PR_SET_PDEATHSIG && argument[0] != 0) {
        const pid_t parent = getppid();
        kill(parent, SIGKILL);
        while (getppid() == parent)
            usleep(1000);
    }
    int (*real_prctl)(int, ...);
    *(void**)&real_prctl = dlsym(RTLD_NEXT, "prctl");
    return real_prctl(option, argument[0], argument[1], argument[2], argument[3]);
}
