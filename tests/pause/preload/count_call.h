/* For a preloaded library that counts its calls: each call adds a byte to the file that
   CALLS_COUNTED_IN names, where it is set, so that a test can tell how often the program made
   it from the file's size. errno is left as the call found it. */
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static void count_call(void)
{
    const int kept = errno;
    const char* file = getenv("CALLS_COUNTED_IN");
    const int fd = file ? open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (fd >= 0) {
        (void)!write(fd, "x", 1);
        close(fd);
    }
    errno = kept;
}
