#pragma once

// chaser: a running light. The lamps on port A show a pattern that moves one
// place at every step; a changed switch setting on port B becomes the new
// pattern; the pattern 0xFF ends the program.

#include <cstdint>

namespace chaser {

struct Chaser {
  std::uint8_t MUSTER = 0x00;   // the lamp pattern
  std::uint8_t ALTWERT = 0x00;  // the switch setting last taken as the pattern

  void MAIN();
};

void run_chaser();

}  // namespace chaser
