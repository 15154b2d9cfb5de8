/* Preloaded into a program, makes the closing of standard output fail with EIO once the stream
   is closed, as NFS or a FUSE file system reports there a write that failed on the server. */
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>

int fclose(FILE* stream)
{
    int (*real_fclose)(FILE*);
    *(void**)&real_fclose = dlsym(RTLD_NEXT, "fclose");
    const int closed = real_fclose(stream);
    if (stream != stdout)
        return closed;
    errno = EIO;
    return EOF;
}
