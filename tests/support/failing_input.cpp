/*
 * Builds an input that fails after given bytes, using a pseudo-terminal; the caller owns the
 * returned descriptor and closes it.
 */
#include "failing_input.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

int failing_input(std::string_view bytes)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const int other = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw;
    if (other < 0 || tcgetattr(other, &raw) != 0)
        throw std::runtime_error("no pseudo-terminal");
    // Without raw mode, output processing could turn "\n" into "\r\n" on its way to the master.
    cfmakeraw(&raw);
    tcsetattr(other, TCSANOW, &raw);
    if (write(other, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("pseudo-terminal full");
    close(other);
    return master;
}
