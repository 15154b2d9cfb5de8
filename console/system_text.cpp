/*
 * Takes the reason for a failed write from the first nonzero code, trimming only the system's own
 * text.
 */
#include "system_text.h"

#include <cstdio>
#include <cstring>

namespace console {

void trim_system_text(char* text)
{
    // Works back from the end, so inner stops stay: "Disk full.\r\n" becomes "Disk full".
    for (std::size_t n = std::strlen(text); n > 0 && std::strchr(".\r\n ", text[n - 1]); --n)
        text[n - 1] = '\0';
}

void write_error_message(char* message, std::size_t size, const char* program, int error,
                         int errno_now, unsigned long system_error, const char* system_text)
{
    const char* reason = "";
    char system_reason[256] = "";
    if (error != 0) {
        reason = std::strerror(error);
    } else if (errno_now != 0) {
        reason = std::strerror(errno_now);
    } else if (system_error != 0) {
        // Trimming writes in place and system_text is const, hence the copy, cut to 255 bytes.
        std::snprintf(system_reason, sizeof system_reason, "%s", system_text);
        trim_system_text(system_reason);
        reason = system_reason;
    }
    // An empty reason drops the colon too.
    std::snprintf(message, size, "%s: write error%s%s", program, *reason ? ": " : "", reason);
}

}  // namespace console
