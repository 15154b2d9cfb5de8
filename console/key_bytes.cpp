#include "key_bytes.h"

namespace console {

namespace {

constexpr unsigned char escape = 0x1b;

}  // namespace

bool KeyBytes::complete_with(unsigned char byte)
{
    switch (state_) {
    case State::first:
        if (byte == escape) {
            state_ = State::escape;
            return false;
        }
        return character_starting(byte);
    case State::escape:
    case State::second_escape:
        if (byte == '[')
            state_ = State::csi_start;
        else if (byte == 'O')
            state_ = State::ss3;
        else if (byte == escape && state_ == State::escape)
            state_ = State::second_escape;
        else
            return character_starting(byte);
        return false;
    case State::ss3:
        return true;
    case State::csi_start:
        // The Linux console's function keys have one more '[' before the final byte.
        state_ = State::csi;
        if (byte == '[')
            return false;
        [[fallthrough]];
    case State::csi:
        // Parameter and intermediate bytes run up to a final byte from '@' to '~'.
        return byte >= 0x40 && byte <= 0x7e;
    case State::utf8:
        return --continuation_bytes_ == 0;
    }
    return true;
}

// A character's first byte says how many continuation bytes follow it in UTF-8, by its high
// bits alone: C0 and C1, which no UTF-8 character begins with (À and Á in Latin-1), wait for
// one more byte as every other 110xxxxx byte does.
bool KeyBytes::character_starting(unsigned char byte)
{
    continuation_bytes_ = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
    state_ = State::utf8;
    return continuation_bytes_ == 0;
}

}  // namespace console
