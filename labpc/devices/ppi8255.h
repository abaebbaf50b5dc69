#pragma once

// Intel 8255A programmable peripheral interface, mode 0 only.
//
// Modelled: the mode-set word (which resets every output latch to 0), the
// port C bit set/reset word, output latches, what a port reads back (its
// latch when it is an output, its pins when it is an input, port C half by
// half), and the levels the chip drives on its pins.
// Not modelled: modes 1 and 2 (strobed and bidirectional). A mode word that
// asks for them is reported once and the groups run in mode 0.
// Offsets: 0 = port A, 1 = port B, 2 = port C, 3 = control (write only; a
// read returns 0xFF).

#include <array>
#include <cstdint>
#include <functional>

#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"

namespace labpc {

class Ppi8255 {
 public:
  enum Port : unsigned { A = 0, B = 1, C = 2 };

  struct State {
    std::uint8_t control = 0x9B;  // last mode-set word; after reset all ports input
    std::array<std::uint8_t, 3> output_latch{};
  };

  // What the board presents on a port's pins when the chip does not drive
  // them. The board decides what is wired; nothing wired reads 1.
  using PinReader = std::function<std::uint8_t()>;

  explicit Ppi8255(Diagnostics& diagnostics);

  void reset();
  std::uint8_t read(unsigned offset);
  void write(unsigned offset, std::uint8_t value);

  void set_pin_reader(Port port, PinReader reader) { pins_[port] = std::move(reader); }

  // The lines each port drives: its latch on the output lines.
  Signal<PortLines>& output(Port port) { return output_[port]; }

  // Which lines of a port are outputs in the current mode.
  std::uint8_t output_mask(Port port) const;

  State snapshot() const { return state_; }

 private:
  void update_output(Port port);
  void update_outputs();
  std::uint8_t pins(Port port) const;

  Diagnostics& diagnostics_;
  State state_;
  std::array<PinReader, 3> pins_;
  std::array<Signal<PortLines>, 3> output_;
};

}  // namespace labpc
