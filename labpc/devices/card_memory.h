#pragma once

// The card memory of the motor drive: two tables of 32 bytes (the sine and
// the cosine phase table) behind ports A and B of the 8255A, and the two
// output latches that drive the motor's phase amplifiers.
//
// Our design, written down in docs/card-memory.md. The lines, as the card
// sees them (a line the 8255A does not drive is pulled up to 1):
//
//   port A  7 ------- : /WR, write strobe of both tables, active low
//           - 6 ----- : SEL_S, selects the sine table, active high
//           -- 5 ---- : SEL_C, selects the cosine table, active high
//           --- 43210 : address, or the low five bits of an entry
//   port B  ---- 3 -- : LOAD: 1 = load, 0 = run
//           ----- 210 : the high three bits of an entry
//
// Load (LOAD = 1): a table's address register takes the five address bits
// on the rising edge of the table's select line. A write pulse lasts while
// LOAD = 1, /WR = 0 and the select line = 1 hold together; when it ends the
// entry at the address register takes the eight data bits the lines held
// during the pulse. The output latches hold.
// Run (LOAD = 0): the tables are read at the address on port A; the output
// latches are transparent, so the phase outputs follow every address.
//
// Modelled: the logic levels above, edge for edge, as one access changes
// them. Not modelled: analogue timing (setup and hold times); two lines that
// change in the same access change at the same instant, and a register or
// a write takes the levels from before that access.
// A sequence that leaves the load protocol (both tables selected for one
// write, a second write without a new address, data changing during a
// write pulse) does what the logic above does, and is reported once on the
// diagnostics channel.

#include <array>
#include <cstdint>

#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"

namespace labpc {

class CardMemory {
 public:
  static constexpr unsigned kEntries = 32;
  enum Table : unsigned { Sine = 0, Cosine = 1 };

  // The two phase signals: the output latches.
  struct Phases {
    std::uint8_t sine = 0;
    std::uint8_t cosine = 0;
    friend bool operator==(const Phases&, const Phases&) = default;
  };

  struct State {
    std::array<std::array<std::uint8_t, kEntries>, 2> table{};  // power-on: all 0
    std::array<std::uint8_t, 2> address_register{};
    std::array<bool, 2> address_fresh{};  // latched since the table's last write
    std::uint8_t port_a = 0xFF;           // the levels on the card's lines; pulled up at power-on
    std::uint8_t port_b = 0xFF;
    Phases output{};           // the output latches, cleared at power-on
    std::uint64_t writes = 0;  // entries written since power-on
  };

  explicit CardMemory(Diagnostics& diagnostics);
  CardMemory(const CardMemory&) = delete;
  CardMemory& operator=(const CardMemory&) = delete;

  void reset();

  // The levels on the port A and port B lines.
  void set_port_a(std::uint8_t levels);
  void set_port_b(std::uint8_t levels);

  Signal<Phases>& phases() { return phases_; }

  State snapshot() const { return state_; }

 private:
  void lines_changed(std::uint8_t old_a, std::uint8_t old_b);
  void update_output();

  Diagnostics& diagnostics_;
  State state_;
  Signal<Phases> phases_;
};

}  // namespace labpc
