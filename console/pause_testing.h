// The keystroke pause with its one timing given by the caller, for the tests: the programs
// call wait_for_key() of pause.h.
#pragma once

#ifndef _WIN32
namespace console {

// Waits as wait_for_key() does, with the time the rest of a key's bytes may take after its first
// byte before the key is taken as complete (a lone Escape): the programs give 100 ms, a test may
// give more.
void wait_for_key(int rest_of_key_ms);

}  // namespace console
#endif
