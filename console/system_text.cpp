/*
 * Works back from the end, so full stops inside the text stay.
 */
#include "system_text.h"

#include <cstring>

namespace console {

void trim_system_text(char* text)
{
    for (std::size_t n = std::strlen(text); n > 0 && std::strchr(".\r\n ", text[n - 1]); --n)
        text[n - 1] = '\0';
}

}  // namespace console
