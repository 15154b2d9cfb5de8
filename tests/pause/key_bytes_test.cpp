// Where a key press ends in the bytes a terminal sends: each key's bytes are taken whole, and
// nothing of the next key.

#include "key_bytes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::size_t key_length;  // 0: the key is still incomplete after all its bytes
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Keys : public testing::TestWithParam<Case> {};

TEST_P(Keys, EndWhereTheKeyEnds)
{
    console::KeyBytes key;
    std::size_t taken = 0;
    bool complete = false;
    while (!complete && taken < GetParam().bytes.size())
        complete = key.complete_with(static_cast<unsigned char>(GetParam().bytes[taken++]));
    EXPECT_EQ(complete ? taken : 0, GetParam().key_length);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Keys, testing::Values(
    Case{"letter", "ab", 1},
    Case{"control_key", "\x01z", 1},
    Case{"two_byte_utf8", "\xc3\xa9z", 2},
    Case{"three_byte_utf8", "\xe2\x82\xacz", 3},
    Case{"four_byte_utf8", "\xf0\x9f\x98\x80z", 4},
    // A first byte's length is read from its bits alone, at each bound: 10xxxxxx (a
    // continuation byte alone) is a key of its own; 110xxxxx from C0, which never starts a
    // UTF-8 character (an overlong form) but is A with a grave accent in Latin-1, waits for one
    // more byte as every two-byte lead does; 1110xxxx from E0; 11110xxx from F0.
    Case{"continuation_byte_alone", "\xbfz", 1},
    Case{"lead_byte_c0", "\xc0\x80z", 2},
    Case{"lead_byte_c0_then_letter", "\xc0zy", 2},
    Case{"lead_byte_df", "\xdf\xbfz", 2},
    Case{"lead_byte_e0", "\xe0\xa0\x80z", 3},
    Case{"lead_byte_ef", "\xef\xbf\xbfz", 3},
    Case{"lead_byte_f0", "\xf0\x90\x80\x80z", 4},
    Case{"lone_escape", "\x1b", 0},
    Case{"alt_letter", "\x1bxz", 2},
    // Alt with a control key (Alt+Enter, Ctrl+Alt+A): a control byte below Escape's own.
    Case{"alt_enter", "\x1b\rz", 2},
    Case{"ctrl_alt_a", "\x1b\x01z", 2},
    Case{"alt_utf8_letter", "\x1b\xc3\xa9z", 3},
    Case{"ss3_function_key", "\x1bOPz", 3},
    Case{"csi_arrow", "\x1b[Az", 3},
    Case{"csi_with_parameters", "\x1b[15;5~z", 7},
    Case{"csi_incomplete", "\x1b[15", 0},
    // A final byte runs from '@' (0x40) at its lowest; '?' (0x3f), just below, is a
    // parameter byte.
    Case{"csi_final_at_sign", "\x1b[@z", 3},
    Case{"csi_private_parameter_then_at_sign", "\x1b[?@z", 4},
    Case{"linux_console_function_key", "\x1b[[Az", 4},
    Case{"rxvt_alt_arrow", "\x1b\x1b[Az", 4},
    Case{"rxvt_alt_ss3", "\x1b\x1bOPz", 4},
    Case{"double_escape", "\x1b\x1b", 0},
    Case{"escape_escape_letter", "\x1b\x1bxz", 3}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
