// The edges every program shares: reading its one number from standard input, and ending the
// run with a check of standard output, one keystroke pause and the exit status for main.
#pragma once

#include <cstdint>

namespace console {

// read_error: standard input could not be read at all (a directory, a closed descriptor),
// which is not the same as input that holds no number.
enum class ReadStatus { ok, no_number, out_of_range, read_error };

struct Reading {
    ReadStatus status;
    int error = 0;  // with read_error: errno, or 0 where the C runtime does not say why
};

// Each flushes standard output, so that a prompt is seen, then reads one number from standard
// input, by the reading's own rule (number_reader.h), the same on every C library: "%f" as a
// float; "%d" as a whole number, with digits beyond the 32-bit range reported as out_of_range
// instead of wrapping.
Reading read_number(float& value);
Reading read_number(std::int32_t& value);

// Ends a run: writes "program: failure" on standard error when a failure is given (with
// ": <reason>" for a nonzero errno), reports standard output that could not be written, waits
// for one keystroke, and returns the status for main: 0, or 1 after any failure.
int finish(const char* program, const char* failure = nullptr, int error = 0);

}  // namespace console
