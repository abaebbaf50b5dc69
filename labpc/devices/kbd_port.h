#pragma once

// The keyboard controller's data port (0x60) as a program reads it: the last
// byte the controller received from the keyboard, make or break code (scan
// code set 1, as the controller translates it). Reading it removes nothing;
// reading it again gives the same byte.
// Not modelled: the controller's command port (0x64), commands sent to the
// keyboard through 0x60 (reported once and ignored), and IRQ1: the BIOS
// side of a keystroke is done by the keyboard model directly.

#include <cstdint>

#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"

namespace labpc {

class KbdPort {
 public:
  struct State {
    // The user started the program from the DOS prompt: the last thing the
    // keyboard sent is the break code of Enter.
    std::uint8_t data = 0x9C;
  };

  explicit KbdPort(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

  std::uint8_t read(unsigned /*offset*/) { return state_.data; }
  void write(unsigned offset, std::uint8_t value);

  // A byte arrives from the keyboard.
  void receive(std::uint8_t code) {
    state_.data = code;
    last_code_.set(code);
  }
  Signal<std::uint8_t>& last_code() { return last_code_; }

  State snapshot() const { return state_; }

 private:
  Diagnostics& diagnostics_;
  State state_;
  Signal<std::uint8_t> last_code_{0x9C};
};

}  // namespace labpc
