// The edges every program shares: reading its one number from standard input, and ending the
// run with a check of standard output, one keystroke pause and the exit status for main.
#pragma once

#include <cstdint>

namespace console {

// read_error: standard input could not be read at all (a directory, a closed descriptor),
// which is not the same as input that holds no number.
enum class read_status { ok, no_number, out_of_range, read_error };

// Flushes standard output, so that a prompt is seen, then reads one number as scanf's "%f".
read_status read_number(float& value);

// Flushes standard output, then reads one whole number as scanf's "%d", except that digits
// beyond the 32-bit range are reported as out_of_range instead of wrapping.
read_status read_number(std::int32_t& value);

// After read_error: "read error: <reason>", the failure to give finish.
const char* read_error();

// Ends a run. Writes "program: failure" on standard error when a failure is given, and a
// message when standard output could not be written; waits for one keystroke; returns the
// status for main: 0, or 1 after either failure.
int finish(const char* program, const char* failure = nullptr);

// Waits for one keystroke from the keyboard, without echo, and discards it. Returns at once
// where there is no keyboard to wait for.
void wait_for_key();

#ifndef _WIN32
// The same, with the time the rest of a key's bytes may take after its first byte before the
// key is taken as complete (a lone Escape).
void wait_for_key(int rest_of_key_ms);
#endif

}  // namespace console
