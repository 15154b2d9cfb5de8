// The text the system gives for an error code, as it stands inside a message.
#pragma once

#include <cstddef>

namespace console {

// Cuts off the full stop, line end and blanks that the system's text ends with, in place.
void trim_system_text(char* text);

// The line a failed write of standard output is reported with, without its line end, into
// message (cut to size): "program: write error", then ": " and the reason where one is known.
// The reason is the C library's text for error, the failed call's errno, where that is known
// (nonzero), else for errno_now, errno as it is after the failure, where that is set; else,
// where the system has an error code of its own (Windows' last error, beside which its C
// runtime may leave errno 0), system_text, the system's text for that code as it gives it,
// less its ending. POSIX has no such code: 0 and an empty text.
void write_error_message(char* message, std::size_t size, const char* program, int error,
                         int errno_now, unsigned long system_error, const char* system_text);

}  // namespace console
