#include "labpc/devices/card_memory.h"

namespace labpc {

namespace {

constexpr std::uint8_t kWriteStrobe = 0x80;                 // port A bit 7, /WR
constexpr std::array<std::uint8_t, 2> kSelect{0x40, 0x20};  // port A bits 6 (sine) and 5 (cosine)
constexpr std::uint8_t kAddressBits = 0x1F;                 // port A bits 4-0
constexpr std::uint8_t kLoad = 0x08;                        // port B bit 3
constexpr std::uint8_t kHighDataBits = 0x07;                // port B bits 2-0

constexpr bool load(std::uint8_t b) { return (b & kLoad) != 0; }
constexpr bool selected(std::uint8_t a, unsigned table) { return (a & kSelect[table]) != 0; }
constexpr bool write_pulse(std::uint8_t a, std::uint8_t b, unsigned table) {
  return load(b) && (a & kWriteStrobe) == 0 && selected(a, table);
}
constexpr std::uint8_t data(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a & kAddressBits) | ((b & kHighDataBits) << 5));
}

constexpr const char* kSource = "card memory";

}  // namespace

CardMemory::CardMemory(Diagnostics& diagnostics) : diagnostics_(diagnostics) { reset(); }

void CardMemory::reset() {
  state_ = {};
  update_output();
}

void CardMemory::set_port_a(std::uint8_t levels) {
  const std::uint8_t old_a = state_.port_a;
  if (levels == old_a) return;
  state_.port_a = levels;
  lines_changed(old_a, state_.port_b);
}

void CardMemory::set_port_b(std::uint8_t levels) {
  const std::uint8_t old_b = state_.port_b;
  if (levels == old_b) return;
  state_.port_b = levels;
  lines_changed(state_.port_a, old_b);
}

// One access changed the lines from (old_a, old_b) to the levels now held.
// Everything that happens at this instant takes the levels from before it.
void CardMemory::lines_changed(std::uint8_t old_a, std::uint8_t old_b) {
  const std::uint8_t a = state_.port_a;
  const std::uint8_t b = state_.port_b;
  bool written[2] = {false, false};
  for (unsigned t = 0; t < 2; ++t) {
    const bool was_pulse = write_pulse(old_a, old_b, t);
    const bool is_pulse = write_pulse(a, b, t);
    if (was_pulse && !is_pulse) {
      // The end of a write pulse writes the entry.
      if (!state_.address_fresh[t]) {
        diagnostics_.report_once(kSource,
                                 "a second write pulse without a new address overwrites the entry just "
                                 "written");
      }
      state_.table[t][state_.address_register[t]] = data(old_a, old_b);
      state_.address_fresh[t] = false;
      ++state_.writes;
      written[t] = true;
    } else if (was_pulse && is_pulse && ((old_a ^ a) & kAddressBits) != 0) {
      diagnostics_.report_once(kSource,
                               "the data on port A changed during a write pulse; the entry takes the "
                               "levels at the end of the pulse");
    }
    // A select line's rising edge clocks the table's address register.
    if (!selected(old_a, t) && selected(a, t)) {
      state_.address_register[t] = static_cast<std::uint8_t>(old_a & kAddressBits);
      state_.address_fresh[t] = true;
    }
  }
  if (written[Sine] && written[Cosine]) {
    diagnostics_.report_once(kSource, "a write pulse with both tables selected writes the entry into both");
  }
  update_output();
}

void CardMemory::update_output() {
  if (!load(state_.port_b)) {
    const unsigned address = state_.port_a & kAddressBits;
    state_.output = Phases{state_.table[Sine][address], state_.table[Cosine][address]};
  }
  phases_.set(state_.output);
}

}  // namespace labpc
