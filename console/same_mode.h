// Whether a terminal has a mode: two modes compared whole.
#pragma once

#include <cstring>

namespace console {

// Every flag, every control character and both speeds. The speeds are compared on their own:
// BSD and macOS keep them in c_ispeed and c_ospeed, outside c_cflag, where Linux has them in
// it. Mode is the system's termios, or for a test another system's layout, with that system's
// cfgetispeed and cfgetospeed beside it.
template <typename Mode>
bool same_mode(const Mode& a, const Mode& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace console
