#include "labpc/graphics/palette.h"

namespace labpc {

namespace {

// The EGA's two intensity bits per gun: 2/3 and 1/3 of full scale.
constexpr int kTwoThirds = 0xAA;
constexpr int kOneThird = 0x55;

constexpr std::uint8_t gun(int colour, int two_thirds_bit, int one_third_bit) {
  return static_cast<std::uint8_t>(((colour >> two_thirds_bit) & 1) * kTwoThirds +
                                   ((colour >> one_third_bit) & 1) * kOneThird);
}

}  // namespace

Rgb Palette::ega(int colour) {
  const int c = colour & (kColours - 1);
  return {gun(c, 2, 5), gun(c, 1, 4), gun(c, 0, 3)};
}

Palette::Palette() {
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i] = ega(static_cast<int>(i));
}

}  // namespace labpc
