// Standard input that fails: for the tests of the programs and of the reading alike.
#pragma once

#include <string_view>

// A descriptor that reads bytes and then fails with EIO, as a terminal gone away does: the
// master side of a pseudo-terminal whose other side wrote the bytes, unchanged, and closed.
int failing_input(std::string_view bytes);
