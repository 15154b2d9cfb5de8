// Where one key press ends in the bytes a terminal sends for it, so that the pause consumes
// that key whole and leaves a key typed after it for the shell.
#pragma once

namespace console {

// Takes the bytes of one key press, one at a time, and tells when the key is complete:
// - a plain byte, or a UTF-8 character (lead byte and continuation bytes);
// - Escape with a key, as Alt sends it: ESC x, or ESC and a UTF-8 character;
// - SS3, as in ESC O P; CSI, as in ESC [ A and ESC [ 1 5 ~, up to its final byte, and the
//   Linux console's ESC [ [ A;
// - either sequence after one more Escape, as rxvt sends Alt with an arrow (ESC ESC [ A).
// A lone Escape never completes: the caller ends a key when its next byte is late.
class KeyBytes {
public:
    // True once byte completes the key.
    bool complete_with(unsigned char byte);

private:
    bool character_starting(unsigned char byte);

    enum class State { first, escape, second_escape, ss3, csi_start, csi, utf8 };
    State state_ = State::first;
    int continuation_bytes_ = 0;
};

}  // namespace console
