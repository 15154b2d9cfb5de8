// The comparison that tells whether the terminal still has the pause's mode, over each
// platform's layout of it: this system's termios, and macOS's and FreeBSD's, whose speeds lie
// outside c_cflag. Those two are built here but not run, so their layouts are given here as
// their headers declare them, with their own cfgetispeed and cfgetospeed.
#include "same_mode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <termios.h>
#include <vector>

namespace {

// Each system's speed getters are marked maybe unused: a comparison that leaves one out must
// still build, so that its tests fail rather than the build.

// macOS's <sys/termios.h>: unsigned long flags and speeds, 20 control characters.
struct MacosTermios {
    unsigned long c_iflag, c_oflag, c_cflag, c_lflag;
    unsigned char c_cc[20];
    unsigned long c_ispeed, c_ospeed;
};
[[maybe_unused]] unsigned long cfgetispeed(const MacosTermios* t)
{
    return t->c_ispeed;
}
[[maybe_unused]] unsigned long cfgetospeed(const MacosTermios* t)
{
    return t->c_ospeed;
}

// FreeBSD's <sys/_termios.h>: unsigned int flags and speeds, 20 control characters.
struct FreebsdTermios {
    unsigned int c_iflag, c_oflag, c_cflag, c_lflag;
    unsigned char c_cc[20];
    unsigned int c_ispeed, c_ospeed;
};
[[maybe_unused]] unsigned int cfgetispeed(const FreebsdTermios* t)
{
    return t->c_ispeed;
}
[[maybe_unused]] unsigned int cfgetospeed(const FreebsdTermios* t)
{
    return t->c_ospeed;
}

// A mode as a terminal at 38400 baud has it, each field of it set.
template <typename Mode>
Mode a_mode();

template <>
MacosTermios a_mode<MacosTermios>()
{
    MacosTermios m{0x2b02, 0x3, 0x4b00, 0x5cb, {}, 38400, 38400};
    for (unsigned i = 0; i < sizeof m.c_cc; ++i)
        m.c_cc[i] = static_cast<unsigned char>(i + 1);
    return m;
}

template <>
FreebsdTermios a_mode<FreebsdTermios>()
{
    FreebsdTermios m{0x2b02, 0x3, 0x4b00, 0x5cb, {}, 38400, 38400};
    for (unsigned i = 0; i < sizeof m.c_cc; ++i)
        m.c_cc[i] = static_cast<unsigned char>(i + 1);
    return m;
}

template <>
termios a_mode<termios>()
{
    termios m{};
    m.c_iflag = ICRNL | IXON;
    m.c_oflag = OPOST | ONLCR;
    m.c_cflag = CS8 | CREAD;
    m.c_lflag = ISIG | ICANON | ECHO | IEXTEN;
    for (unsigned i = 0; i < sizeof m.c_cc; ++i)
        m.c_cc[i] = static_cast<cc_t>(i + 1);
    cfsetispeed(&m, B38400);
    cfsetospeed(&m, B38400);
    return m;
}

// Each field changed alone: the mode is no longer the same. The first and the last control
// character, as the comparison reads them as one block.
template <typename Mode>
void expect_every_field_told(
    const std::vector<std::pair<std::string, std::function<void(Mode&)>>>& speeds)
{
    const Mode mode = a_mode<Mode>();
    EXPECT_TRUE(console::same_mode(mode, mode));
    Mode copy = mode;
    EXPECT_TRUE(console::same_mode(mode, copy));
    std::vector<std::pair<std::string, std::function<void(Mode&)>>> changes = {
        {"c_iflag", [](Mode& m) { m.c_iflag ^= 0x400; }},
        {"c_oflag", [](Mode& m) { m.c_oflag ^= 0x1; }},
        {"c_cflag", [](Mode& m) { m.c_cflag ^= 0x80; }},
        {"c_lflag", [](Mode& m) { m.c_lflag ^= 0x8; }},
        {"first control character", [](Mode& m) { m.c_cc[0] = 0; }},
        {"last control character", [](Mode& m) { m.c_cc[sizeof m.c_cc - 1] = 0; }},
    };
    changes.insert(changes.end(), speeds.begin(), speeds.end());
    for (const auto& [field, change] : changes) {
        Mode changed = mode;
        change(changed);
        EXPECT_FALSE(console::same_mode(mode, changed)) << field;
        EXPECT_FALSE(console::same_mode(changed, mode)) << field;
    }
}

TEST(SameMode, TellsEveryFieldOnThisSystem)
{
    expect_every_field_told<termios>({
        {"input speed", [](termios& m) { cfsetispeed(&m, B9600); }},
        {"output speed", [](termios& m) { cfsetospeed(&m, B9600); }},
    });
}

// The speeds alone differ, outside c_cflag.
TEST(SameMode, TellsEveryFieldOnMacos)
{
    expect_every_field_told<MacosTermios>({
        {"input speed", [](MacosTermios& m) { m.c_ispeed = 9600; }},
        {"output speed", [](MacosTermios& m) { m.c_ospeed = 9600; }},
    });
}

TEST(SameMode, TellsEveryFieldOnFreebsd)
{
    expect_every_field_told<FreebsdTermios>({
        {"input speed", [](FreebsdTermios& m) { m.c_ispeed = 9600; }},
        {"output speed", [](FreebsdTermios& m) { m.c_ospeed = 9600; }},
    });
}

}  // namespace
