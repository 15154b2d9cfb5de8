/* Preloaded into a program, sends it SIGTERM as it closes its standard output, after its
   pause, as a signal from another process may come while it ends. */
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

int fclose(FILE* stream)
{
    int (*real_fclose)(FILE*);
    *(void**)&real_fclose = dlsym(RTLD_NEXT, "fclose");
    if (stream == stdout)
        kill(getpid(), SIGTERM);
    return real_fclose(stream);
}
