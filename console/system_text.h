// The text the system gives for an error code, as it stands inside a message.
#pragma once

namespace console {

// Cuts off the full stop, line end and blanks that the system's text ends with, in place.
void trim_system_text(char* text);

}  // namespace console
