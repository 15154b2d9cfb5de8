// The native extended-precision path gives the same bits whatever the x87 control word says
// when it is called, and leaves the caller's word as it was; and both paths give a NaN back
// quiet, with its sign and payload.

#include "fahrenheit.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

#if FAHRENHEIT_ON_X87

std::uint16_t control_word()
{
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void set_control_word(std::uint16_t word)
{
    asm volatile("fldcw %0" : : "m"(word));
}

struct ControlWord {
    const char* name;
    std::uint16_t word;
};

void PrintTo(const ControlWord& c, std::ostream* os)
{
    *os << c.name;
}

// Inputs where a narrower precision or another rounding shows, and an even sample of all floats.
std::vector<float> inputs()
{
    std::vector<float> floats = {3.20256298e17f, 1.60128149e17f, 3.27942449e20f, -499.7f,
                                 37.0f,          1.89e38f,       3e38f,          -1e-45f};
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (f == f)
            floats.push_back(f);
    }
    return floats;
}

class X87 : public testing::TestWithParam<ControlWord> {};

TEST_P(X87, ControlWordAtEntryDoesNotChangeTheResult)
{
    const std::uint16_t at_start = control_word();
    std::vector<float> inputs_seen = inputs();
    set_control_word(GetParam().word);
    std::vector<std::uint32_t> native;
    native.reserve(inputs_seen.size());
    for (float c : inputs_seen)
        native.push_back(std::bit_cast<std::uint32_t>(fahrenheit_on_x87(c)));
    const std::uint16_t after = control_word();
    set_control_word(at_start);

    EXPECT_EQ(after, GetParam().word) << "the caller's control word was not put back";
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < inputs_seen.size(); ++i)
        if (native[i] != std::bit_cast<std::uint32_t>(fahrenheit_in_software(inputs_seen[i])) &&
            ++mismatches <= 5)
            ADD_FAILURE() << "input " << inputs_seen[i] << " gives "
                          << std::bit_cast<float>(native[i]);
    EXPECT_EQ(mismatches, 0u);
}

// 0x037f is the word Linux and Windows start a process with: 64-bit precision, to nearest.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Words, X87, testing::Values(
    ControlWord{"precision_53_bits", 0x027f},
    ControlWord{"precision_24_bits", 0x007f},
    ControlWord{"rounding_toward_zero", 0x0f7f},
    ControlWord{"rounding_upward", 0x0b7f}),
    [](const testing::TestParamInfo<ControlWord>& info) { return std::string(info.param.name); });
// clang-format on

#endif

// NaNs, signalling and quiet, of either sign and with payloads at both ends.
constexpr std::uint32_t nans[] = {0x7f800001, 0xff800001, 0x7fa00000, 0x7fbfffff,
                                  0x7fc00000, 0x7fc00001, 0xffc00000, 0xffffffff};

TEST(NaN, ComesBackQuietWithItsPayload)
{
    for (std::uint32_t bits : nans) {
        const float nan = std::bit_cast<float>(bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fahrenheit_in_software(nan)), bits | 0x00400000)
            << std::hex << bits;
#if FAHRENHEIT_ON_X87
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fahrenheit_on_x87(nan)), bits | 0x00400000)
            << std::hex << bits;
#endif
    }
}

}  // namespace
