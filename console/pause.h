// The keystroke pause at the end of a run.
#pragma once

namespace console {

// Waits for one keystroke from the keyboard, without echo, and discards it. Returns at once
// where nobody sees the last text, or there is no keyboard to wait for.
void wait_for_key();

#ifndef _WIN32
// The same, with the time the rest of a key's bytes may take after its first byte before the
// key is taken as complete (a lone Escape): the programs give 100 ms, a test may give more.
void wait_for_key(int rest_of_key_ms);
#endif

}  // namespace console
