#pragma once

// drivelab: the motor drive. At start-up it computes a sine and a cosine
// table of 32 entries (two phase periods each) and loads both into the card
// memory. A stepping run then presents one card memory address per tick of
// the step clock (counter 2 in square-wave mode, IRQ10), advancing the
// address by the step width modulo 32, until ESC; the card puts out the two
// entries at that address as the motor's phase signals. A one-line menu of
// single keys starts runs and sets the step width and the time constant.

#include <cstdint>

#include "platform/far_ptr.h"

namespace drivelab {

struct Drivelab {
  std::int16_t sinuswerte[32] = {};    // 0 to 254; entry i + 16 equals entry i
  std::int16_t cosinuswerte[32] = {};  // the sine table advanced by 4 entries

  std::int16_t step = 0;  // step width: table entries per tick, negative steps backwards
  std::int16_t zeit = 0;  // time constant: counter 2's count, as an unsigned 16-bit value
  // 10 after a tick, 11 after a light pulse, 0 once the run has taken the
  // step. Written by the handlers and the run, read by the run.
  volatile std::int16_t irqstatus = 0;

  labpc::FarPtr old_vect10{};
  labpc::FarPtr old_vect11{};

  // The break key. Ctrl-Break sets abbruch (INT 1Bh, at any time), and the
  // menu and the run end the program when they see it; a Ctrl-C read as a
  // key does the same, and one typed into a value makes DOS call INT 23h.
  // Every way out goes through ende, so the card and the interrupts are
  // always put back.
  volatile std::uint8_t abbruch = 0;
  labpc::FarPtr old_vect1b{};

  void main();
  void sinuscosinus();
  void loadram();
  void initports();
  void inittimer();
  void initinter();
  void resetinter();
  void resetports();
  void starten();
  void interruptmotor();
  void interruptlight();

  // Reads a value typed at a prompt into `wert`.
  void eingabe(std::int16_t& wert);
  // Shut-down: resetports, resetinter, exit code 0.
  [[noreturn]] void ende();

  static void interruptmotor_entry(void* self);
  static void interruptlight_entry(void* self);
  static void break_entry(void* self);
  static void ctrlc_entry(void* self);
};

void run_drivelab();

}  // namespace drivelab
