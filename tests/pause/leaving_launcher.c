/* Starts a program as a script's subprocess does, in the launcher's own process group (the
   terminal's foreground), and ends with status 0 without waiting for it, once the program has
   set its pause mode on the terminal (standard input's): the shell that started the launcher
   then takes the terminal back while the program still waits.
   Usage: leaving_launcher PROGRAM [ARGUMENT...] */
#include <termios.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const pid_t program = fork();
    if (program < 0)
        return 1;
    if (program == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    const struct timespec moment = {0, 10000000L};
    /* Ten minutes at the most, for a program that never pauses. */
    for (int i = 0; i < 60000; ++i) {
        struct termios mode;
        if (tcgetattr(STDIN_FILENO, &mode) == 0 && !(mode.c_lflag & (ICANON | ECHO)))
            break;
        nanosleep(&moment, NULL);
    }
    /* Into its wait, past the mode change. */
    const struct timespec settle = {0, 200000000L};
    nanosleep(&settle, NULL);
    return 0;
}
