#pragma once

// The port routines of the small programs: set up, use and release the
// 8255A. Each routine makes its one port access and nothing else.

#include <cstdint>

namespace card {

// 1000 1011: mode set, group A mode 0, port A output, PC7-PC4 input,
// group B mode 0, port B input, PC3-PC0 input.
inline constexpr std::uint8_t working_mode = 0x8B;
// 1000 1011 with bit 4 set: every port an input.
inline constexpr std::uint8_t reset_mode = 0x9B;

void INITPORTS();
void RESETPORTS();
std::uint8_t READPORTB();
void WRITEPORTA(std::uint8_t value);

}  // namespace card
