#include "console.h"
#include "pause.h"
#include "system_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace console {

namespace {

// Writes "program: what" on standard error, with ": <reason>" for a nonzero errno. On POSIX it
// goes straight to the descriptor: a program that names the stderr stream has its address looked
// up at every start, message or not.
void report(const char* program, const char* what, int error)
{
    const char* colon = error ? ": " : "";
    const char* reason = error ? std::strerror(error) : "";
#ifdef _WIN32
    std::fprintf(stderr, "%s: %s%s%s\n", program, what, colon, reason);
#else
    dprintf(STDERR_FILENO, "%s: %s%s%s\n", program, what, colon, reason);
#endif
}

// Reports that standard output could not be written. On POSIX its errno is known only where the
// call that failed is this one. The Windows C runtime marks a stream whose write failed without
// a word from the flush that follows: there the reason is errno where it is set, else the
// system's last error.
void report_stream_failure(const char* program, int error)
{
#ifdef _WIN32
    const DWORD system_error = GetLastError();
    const int errno_now = errno;
    char system_text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   system_error, 0, system_text, sizeof system_text, nullptr);
    char message[512];
    write_error_message(message, sizeof message, program, error, errno_now, system_error,
                        system_text);
    std::fprintf(stderr, "%s\n", message);
#else
    report(program, "write error", error);
#endif
}

// Reads the stream's error mark. glibc reads it in place with ferror_unlocked, which needs no
// lock in a program of one thread and no symbol looked up at run time.
bool stream_error(std::FILE* stream)
{
#ifdef __GLIBC__
    return ferror_unlocked(stream);
#else
    return std::ferror(stream);
#endif
}

}  // namespace

int finish(const char* program, const char* failure, int error)
{
    bool failed = failure != nullptr;
    if (failure)
        report(program, failure, error);

    // A write can fail without a word (a full disk, a closed descriptor): the error is kept on
    // the stream and shows at the latest when it is flushed here. errno is read only when the
    // flush fails.
    const bool flush_failed = std::fflush(stdout) != 0;
    const bool output_lost = flush_failed || stream_error(stdout);
    if (output_lost) {
        report_stream_failure(program, flush_failed ? errno : 0);
        failed = true;
    }

    // Whether someone sees the text is a question about descriptor 1: the pause comes before
    // standard output is closed.
    wait_for_key();

    // Some file systems (NFS, FUSE) report a failed write only when the file is closed. A
    // failure already reported is not reported again.
    if (std::fclose(stdout) != 0) {
        if (!output_lost)
            report_stream_failure(program, errno);
        failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace console
