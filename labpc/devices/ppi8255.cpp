#include "labpc/devices/ppi8255.h"

#include <cassert>

namespace labpc {

namespace {

// Mode-set word (bit 7 = 1), Intel 8255A data sheet:
//   1 ------- : mode set
//   - xx ---- : group A mode (00 = mode 0)
//   --- x --- : port A, 1 = input
//   ---- x -- : port C upper (PC7-PC4), 1 = input
//   ----- x - : group B mode (0 = mode 0)
//   ------ x  : port B, 1 = input
//   ------- x : port C lower (PC3-PC0), 1 = input
// Bit set/reset word (bit 7 = 0): bits 3-1 select the port C bit, bit 0 is
// its new value.
constexpr std::uint8_t kModeSet = 0x80;
constexpr std::uint8_t kGroupAMode = 0x60;
constexpr std::uint8_t kPortAInput = 0x10;
constexpr std::uint8_t kPortCUpperInput = 0x08;
constexpr std::uint8_t kGroupBMode = 0x04;
constexpr std::uint8_t kPortBInput = 0x02;
constexpr std::uint8_t kPortCLowerInput = 0x01;

constexpr unsigned bsr_bit(std::uint8_t word) { return (word >> 1) & 0x07; }
constexpr bool bsr_value(std::uint8_t word) { return (word & 0x01) != 0; }

constexpr unsigned kControl = 3;

}  // namespace

Ppi8255::Ppi8255(Diagnostics& diagnostics) : diagnostics_(diagnostics) { reset(); }

void Ppi8255::reset() {
  state_ = {};
  update_outputs();
}

std::uint8_t Ppi8255::output_mask(Port port) const {
  const std::uint8_t control = state_.control;
  switch (port) {
    case A:
      return (control & kPortAInput) ? 0x00 : 0xFF;
    case B:
      return (control & kPortBInput) ? 0x00 : 0xFF;
    case C:
      return static_cast<std::uint8_t>(((control & kPortCUpperInput) ? 0x00 : 0xF0) |
                                       ((control & kPortCLowerInput) ? 0x00 : 0x0F));
  }
  return 0;
}

std::uint8_t Ppi8255::pins(Port port) const { return pins_[port] ? pins_[port]() : 0xFF; }

std::uint8_t Ppi8255::read(unsigned offset) {
  assert(offset < 4);
  if (offset == kControl) return 0xFF;  // write only; undefined on the chip
  const auto port = static_cast<Port>(offset);
  const std::uint8_t outputs = output_mask(port);
  // Mode 0 latches no input: an input line reads its pin at this moment.
  return static_cast<std::uint8_t>((state_.output_latch[port] & outputs) |
                                   (outputs == 0xFF ? 0x00 : (pins(port) & ~outputs)));
}

void Ppi8255::write(unsigned offset, std::uint8_t value) {
  assert(offset < 4);
  if (offset != kControl) {
    // A write to an input port still lands in its output latch.
    state_.output_latch[offset] = value;
    update_output(static_cast<Port>(offset));
    return;
  }
  if (value & kModeSet) {
    if ((value & kGroupAMode) != 0 || (value & kGroupBMode) != 0) {
      diagnostics_.report_once("ppi8255", "modes 1 and 2 are not modelled; the ports run in mode 0");
    }
    // A mode-set word clears every output latch.
    state_.control = value;
    state_.output_latch = {};
  } else {
    const auto bit = static_cast<std::uint8_t>(1u << bsr_bit(value));
    if (bsr_value(value)) {
      state_.output_latch[C] = static_cast<std::uint8_t>(state_.output_latch[C] | bit);
    } else {
      state_.output_latch[C] = static_cast<std::uint8_t>(state_.output_latch[C] & ~bit);
    }
  }
  update_outputs();
}

void Ppi8255::update_output(Port port) {
  const std::uint8_t driven = output_mask(port);
  output_[port].set(PortLines{static_cast<std::uint8_t>(state_.output_latch[port] & driven), driven});
}

void Ppi8255::update_outputs() {
  for (const Port port : {A, B, C}) update_output(port);
}

}  // namespace labpc
