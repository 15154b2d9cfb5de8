// The keystroke pause at the end of a run.
#pragma once

namespace console {

// Waits for one keystroke from the keyboard, without echo, and discards it. Returns at once
// where nobody sees the last text, or there is no keyboard to wait for.
void wait_for_key();

}  // namespace console
