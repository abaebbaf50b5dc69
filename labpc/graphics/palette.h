#pragma once

// The colours behind the colour numbers: the EGA's 64-colour palette.

#include <array>
#include <cstdint>

namespace labpc {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Palette {
 public:
  static constexpr int kColours = 64;

  // The EGA palette. A colour number is 6 bits, rgbRGB from bit 5 down:
  //   bit 0 = blue 2/3, bit 1 = green 2/3, bit 2 = red 2/3,
  //   bit 3 = blue 1/3, bit 4 = green 1/3, bit 5 = red 1/3,
  // so 0 = black, 2 = green, 63 = white.
  static Rgb ega(int colour);

  Palette();

  // Any byte of the framebuffer: the EGA decodes only the low 6 bits, so
  // numbers above 63 wrap modulo 64.
  Rgb operator[](std::uint8_t colour) const { return entries_[colour]; }
  const std::array<Rgb, 256>& entries() const { return entries_; }

 private:
  std::array<Rgb, 256> entries_;
};

}  // namespace labpc
