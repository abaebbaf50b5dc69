#pragma once

// The timer interrupt hookup of the small programs: the phase timer is
// counter 2 of the card's 8253, clocked by counter 1, and raises IRQ10 once
// when a loaded count has run out. Its handler INTER1 sets IRQSTATUS and
// acknowledges the interrupt at both controllers; the main flow polls the
// flag and clears it.

#include <cstdint>

namespace card {

struct Hookup {
  std::uint16_t VEC_SEG = 0;  // the handler vector 0x72 held when the program started
  std::uint16_t VEC_OFS = 0;
  // Set by INTER1 only; read and cleared by the main flow.
  volatile std::uint8_t IRQSTATUS = 0;

  void INITINTER();
  void IRQ_ON();
  void IRQ_OFF();
  void RESETINTER();
  void INTER1();

  // Starts an interval of `einheiten` periods of counter 1: the count goes
  // to counter 2, low byte first; loading it sets counter 2's output low,
  // and its rising edge at the end raises IRQ10. 0 counts 65536.
  void INTERVALL(std::uint16_t einheiten);

  // Waits until INTER1 has seen the end of the interval.
  void WARTEN();

  static void INTER1_entry(void* self);
};

// Loads a counter, low byte then high byte.
void write_count(std::uint16_t port, std::uint16_t count);

}  // namespace card
