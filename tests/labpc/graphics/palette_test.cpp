/*
 * Checks how colour numbers become RGB values, both through the static function and by indexing a
 * default palette, which must agree; numbers from 64 up repeat the first 64.
 */
#include "labpc/graphics/palette.h"

#include <gtest/gtest.h>

namespace labpc {
namespace {

TEST(Palette, ColourBitsGiveTheEgaGuns) {
  // Bits 0..2 add 2/3 (0xAA) of blue, green, red; bits 3..5 add 1/3 (0x55).
  const struct {
    int colour;
    Rgb rgb;
  } kCases[] = {
      {0, {0x00, 0x00, 0x00}},  {1, {0x00, 0x00, 0xAA}},  {2, {0x00, 0xAA, 0x00}},
      {4, {0xAA, 0x00, 0x00}},  {8, {0x00, 0x00, 0x55}},  {16, {0x00, 0x55, 0x00}},
      {32, {0x55, 0x00, 0x00}}, {20, {0xAA, 0x55, 0x00}},  // 010100: red 2/3, green 1/3, the EGA brown
      {7, {0xAA, 0xAA, 0xAA}},  {56, {0x55, 0x55, 0x55}}, {63, {0xFF, 0xFF, 0xFF}},
  };
  const Palette palette;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(Palette::ega(c.colour), c.rgb);
    EXPECT_EQ(palette[static_cast<std::uint8_t>(c.colour)], c.rgb);
  }
}

TEST(Palette, NumbersAbove63WrapModulo64) {
  const Palette palette;
  // The counter is an int because a std::uint8_t would wrap to 0 before reaching 256 and the loop
  // would not end.
  for (int colour = 64; colour < 256; ++colour) {
    ASSERT_EQ(palette[static_cast<std::uint8_t>(colour)], palette[static_cast<std::uint8_t>(colour % 64)])
        << colour;
  }
  // The static function wraps as well: 66 - 64 = 2, green at 2/3.
  EXPECT_EQ(Palette::ega(66), Palette::ega(2));
}

}  // namespace
}  // namespace labpc
