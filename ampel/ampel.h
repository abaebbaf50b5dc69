#pragma once

// ampel: the traffic light. At rest the lamps on port A show the rest
// pattern; a vehicle request on port B bit 7 (active low) starts a cycle of
// eight phases timed by the phase timer; ESC, read straight from the
// keyboard controller, ends the program between cycles.

#include <cstdint>

#include "card/hookup.h"

namespace ampel {

struct Ampel : card::Hookup {
  std::uint16_t ZAEHLER = 20000;  // counter 1 divisor: one unit is 10 ms at 2 MHz
  // Entry 0 is the rest pattern, entries 1 to 8 belong to phases 1 to 8.
  const std::uint8_t ABLAUF[9] = {0xF3, 0xF5, 0xF6, 0xE6, 0xDE, 0xEE, 0xF6, 0xF4, 0xF3};
  // Lengths of phases 1 to 8 in units.
  const std::uint16_t LAENGE[8] = {200, 100, 200, 1000, 200, 100, 200, 1000};
  std::uint8_t AUTODA = 0;  // 1: a request was seen and its cycle has not started

  void MAIN();
  void INITTIMER();
  void ABFRAGE();
};

void run_ampel();

}  // namespace ampel
