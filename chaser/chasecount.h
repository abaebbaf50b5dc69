#pragma once

// chasecount: the running light with a step count, written to the console in
// decimal, least significant digit first, at every step in which the switch
// setting is unchanged.

#include <cstdint>

namespace chaser {

struct Chasecount {
  std::uint8_t MUSTER = 0x00;
  std::uint8_t ALTWERT = 0x00;
  std::uint16_t SCHRITTE = 0;  // writes to port A so far, wrapping after 65,535

  void MAIN();
  void ZAUSGABE();
};

void run_chasecount();

}  // namespace chaser
