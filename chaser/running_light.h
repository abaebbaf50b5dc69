#pragma once

// What both running lights share: the rotation of the pattern and the
// busy-wait that paces the steps.

#include <cstdint>

namespace chaser {

// 655,359 passes, counted down in 32 bits: the count does not fit in 16.
inline constexpr std::uint32_t wartezeit = 0x9FFFF;
inline constexpr std::uint8_t endmuster = 0xFF;

// Rotate right within eight bits: bit 0 comes back in as bit 7.
constexpr std::uint8_t rotate_right(std::uint8_t muster) {
  return static_cast<std::uint8_t>((muster >> 1) | (muster << 7));
}

// LOOP2: one decrement per pass, nothing else.
void LOOP2();

}  // namespace chaser
