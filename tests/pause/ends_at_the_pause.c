/* Something around a program that ends while the program waits at its pause, without ending
   the program's parent: once the controlling terminal has line mode and echo off, and 200 ms
   more, it writes MARK on the terminal and ends.
   Usage: ends_at_the_pause MARK
            ends itself: started with `&` by a launcher that then execs the program
            (sh -c 'ends_at_the_pause MARK & exec PROGRAM'), it is a child the program inherits;
          ends_at_the_pause --thread MARK PROGRAM [ARGUMENT...]
            starts the program from a thread of its own, which ends; the process waits for the
            program and ends with its status. */
#include <fcntl.h>
#include <pthread.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static const char* mark;
static char** program;
static pid_t started = -1;

static void wait_for_the_pause_and_mark(void)
{
    const int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        _exit(1);
    const struct timespec moment = {0, 10000000L};
    /* Ten minutes at the most, for a program that never pauses. */
    for (int i = 0; i < 60000; ++i) {
        struct termios mode;
        if (tcgetattr(tty, &mode) == 0 && !(mode.c_lflag & (ICANON | ECHO)))
            break;
        nanosleep(&moment, NULL);
    }
    /* Into its wait, past the mode change. */
    const struct timespec settle = {0, 200000000L};
    nanosleep(&settle, NULL);
    if (write(tty, mark, strlen(mark)) < 0)
        _exit(1);
    close(tty);
}

static void* start_and_end(void* unused)
{
    (void)unused;
    started = fork();
    if (started == 0) {
        execv(program[0], program);
        _exit(127);
    }
    if (started > 0)
        wait_for_the_pause_and_mark();
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc == 2) {
        mark = argv[1];
        wait_for_the_pause_and_mark();
        return 0;
    }
    if (argc < 4 || strcmp(argv[1], "--thread") != 0)
        return 2;
    mark = argv[2];
    program = argv + 3;
    pthread_t thread;
    if (pthread_create(&thread, NULL, start_and_end, NULL) != 0 ||
        pthread_join(thread, NULL) != 0 || started < 0)
        return 1;
    int status;
    if (waitpid(started, &status, 0) != started)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
