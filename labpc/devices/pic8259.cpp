#include "labpc/devices/pic8259.h"

#include <bit>
#include <cassert>

namespace labpc {

namespace {

// Intel 8259A data sheet.
// Offset 0, D4 = 1: ICW1
//   ---1---- : ICW1
//   ----x--- : LTIM, 1 = level-triggered
//   -----x-- : ADI, call address interval (MCS-80/85 only)
//   ------x- : SNGL, 1 = single chip, no ICW3
//   -------x : IC4, 1 = ICW4 follows
// Offset 0, D4-D3 = 00: OCW2
//   xxx----- : R SL EOI: 001 non-specific EOI, 011 specific EOI, 010 no
//              operation, 101/111 rotate on non-specific/specific EOI,
//              100/000 set/clear rotate in AEOI, 110 set priority
//   -----xxx : L, the level for specific commands
// Offset 0, D4-D3 = 01: OCW3
//   -xx----- : ESMM SMM: 11 set special mask mode, 10 reset it
//   -----x-- : P, poll command
//   ------xx : RR RIS: 10 read IRR, 11 read ISR at offset 0
// Offset 1: ICW2 (vector base in D7-D3), ICW3, ICW4 while initialising;
// OCW1 (the mask) afterwards.
// ICW4:
//   ---x---- : SFNM, special fully nested mode
//   ----xx-- : BUF M/S, buffered mode
//   ------x- : AEOI, automatic end of interrupt
//   -------x : uPM, 1 = 8086/8088 mode
constexpr std::uint8_t kIcw1 = 0x10;
constexpr std::uint8_t kLtim = 0x08;
constexpr std::uint8_t kSngl = 0x02;
constexpr std::uint8_t kIc4 = 0x01;
constexpr std::uint8_t kOcw3 = 0x08;
constexpr std::uint8_t kSfnm = 0x10;
constexpr std::uint8_t kAeoi = 0x02;
constexpr std::uint8_t kMicroprocessor8086 = 0x01;

constexpr std::uint8_t kOcw2Command = 0xE0;
constexpr std::uint8_t kOcw2Level = 0x07;
constexpr std::uint8_t kNonSpecificEoi = 0x20;
constexpr std::uint8_t kNoOperation = 0x40;
constexpr std::uint8_t kSpecificEoi = 0x60;
constexpr std::uint8_t kRotateNonSpecificEoi = 0xA0;
constexpr std::uint8_t kRotateSpecificEoi = 0xE0;

constexpr std::uint8_t kSpecialMask = 0x60;
constexpr std::uint8_t kSetSpecialMask = 0x60;
constexpr std::uint8_t kPoll = 0x04;
constexpr std::uint8_t kReadRegister = 0x02;
constexpr std::uint8_t kReadIsr = 0x01;

constexpr unsigned kNoLevel = 8;

constexpr std::uint8_t bit(unsigned ir) { return static_cast<std::uint8_t>(1u << ir); }
constexpr unsigned highest_priority(std::uint8_t bits) {
  return bits == 0 ? kNoLevel : static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(bits)));
}

// Fully nested mode: the highest-priority unmasked request, if it is above
// every level in service (IR0 highest).
unsigned pending_level(const Pic8259::State& s) {
  const unsigned request = highest_priority(static_cast<std::uint8_t>(s.irr & ~s.imr));
  return request < highest_priority(s.isr) ? request : kNoLevel;
}

constexpr std::uint8_t vector_of(const Pic8259::State& s, unsigned level) {
  return static_cast<std::uint8_t>((s.icw2 & 0xF8) | level);
}

// What the PC/AT BIOS writes at start-up: edge-triggered, cascaded, ICW4;
// vector bases; the cascade on IR2; 8086 mode; the masks it leaves.
constexpr std::uint8_t kBiosIcw1 = 0x11;
constexpr std::uint8_t kBiosMasterIcw2 = 0x08;
constexpr std::uint8_t kBiosMasterIcw3 = 0x04;  // a slave on IR2
constexpr std::uint8_t kBiosSlaveIcw2 = 0x70;
constexpr std::uint8_t kBiosSlaveIcw3 = 0x02;  // cascade id 2
constexpr std::uint8_t kBiosIcw4 = 0x01;
constexpr std::uint8_t kBiosMasterMask = 0xB8;
constexpr std::uint8_t kBiosSlaveMask = 0x8F;  // IRQ10 and IRQ11 masked among others

}  // namespace

Pic8259::Pic8259(Diagnostics& diagnostics, Role role)
    : diagnostics_(diagnostics),
      role_(role),
      source_(role == Role::Master ? "pic8259 master" : "pic8259 slave") {
  reset();
}

void Pic8259::reset() {
  const std::uint8_t lines = state_.lines;  // the inputs belong to the board
  state_ = {};
  state_.lines = lines;
  update_int();
}

bool Pic8259::level_triggered() const { return (state_.icw1 & kLtim) != 0; }

bool Pic8259::has_slave_on(unsigned ir) const {
  return role_ == Role::Master && (state_.icw1 & kSngl) == 0 && (state_.icw3 & bit(ir)) != 0;
}

std::uint8_t Pic8259::read(unsigned offset) {
  assert(offset < 2);
  if (offset == 1) return state_.imr;
  return state_.read_isr ? state_.isr : state_.irr;
}

void Pic8259::write(unsigned offset, std::uint8_t value) {
  assert(offset < 2);
  if (offset == 0) {
    write_command(value);
  } else {
    write_data(value);
  }
  update_int();
}

void Pic8259::write_command(std::uint8_t value) {
  if (value & kIcw1) {
    // ICW1 starts the initialisation: the edge sense is reset (a line that
    // is high must fall and rise again), IMR and ISR are cleared, and IRR
    // reads are selected.
    state_.icw1 = value;
    state_.irr = level_triggered() ? state_.lines : 0;
    state_.isr = 0;
    state_.imr = 0;
    state_.read_isr = false;
    if ((value & kIc4) == 0) state_.icw4 = 0;
    state_.next_icw = 2;
    return;
  }
  if (value & kOcw3) {
    if (value & kReadRegister) state_.read_isr = (value & kReadIsr) != 0;
    if (value & kPoll) {
      diagnostics_.report_once(source_, "the poll command is not modelled; ignored");
    }
    if ((value & kSpecialMask) == kSetSpecialMask) {
      diagnostics_.report_once(source_, "special mask mode is not modelled; the mask works as normal");
    }
    return;
  }
  end_of_interrupt(value);
}

void Pic8259::end_of_interrupt(std::uint8_t ocw2) {
  switch (ocw2 & kOcw2Command) {
    case kRotateNonSpecificEoi:
      diagnostics_.report_once(source_, "rotating priority is not modelled; priority stays fixed");
      [[fallthrough]];
    case kNonSpecificEoi:
      // Clears the highest-priority in-service bit.
      state_.isr = static_cast<std::uint8_t>(state_.isr & (state_.isr - 1));
      return;
    case kRotateSpecificEoi:
      diagnostics_.report_once(source_, "rotating priority is not modelled; priority stays fixed");
      [[fallthrough]];
    case kSpecificEoi:
      state_.isr = static_cast<std::uint8_t>(state_.isr & ~bit(ocw2 & kOcw2Level));
      return;
    case kNoOperation:
      return;
    default:
      diagnostics_.report_once(source_, "rotating priority is not modelled; priority stays fixed");
      return;
  }
}

void Pic8259::write_data(std::uint8_t value) {
  switch (state_.next_icw) {
    case 2:
      state_.icw2 = value;
      state_.next_icw = (state_.icw1 & kSngl) ? ((state_.icw1 & kIc4) ? 4 : 0) : 3;
      break;
    case 3:
      state_.icw3 = value;
      state_.next_icw = (state_.icw1 & kIc4) ? 4 : 0;
      break;
    case 4:
      state_.icw4 = value;
      state_.next_icw = 0;
      break;
    default:
      state_.imr = value;  // OCW1
      return;
  }
  if (state_.next_icw != 0) return;
  if ((state_.icw4 & kMicroprocessor8086) == 0) {
    diagnostics_.report_once(source_, "MCS-80/85 mode is not modelled; vectors are given as in 8086 mode");
  }
  if (state_.icw4 & kSfnm) {
    diagnostics_.report_once(source_,
                             "special fully nested mode is not modelled; the chip runs fully nested");
  }
}

void Pic8259::request(unsigned ir, bool level) {
  assert(ir < 8);
  const std::uint8_t mask = bit(ir);
  const bool was_high = (state_.lines & mask) != 0;
  if (level) {
    state_.lines = static_cast<std::uint8_t>(state_.lines | mask);
    if (!was_high || level_triggered()) state_.irr = static_cast<std::uint8_t>(state_.irr | mask);
  } else {
    // The request goes with its line, acknowledged or not.
    state_.lines = static_cast<std::uint8_t>(state_.lines & ~mask);
    state_.irr = static_cast<std::uint8_t>(state_.irr & ~mask);
  }
  update_int();
}

Pic8259::Acknowledge Pic8259::acknowledge() {
  const unsigned level = pending_level(state_);
  if (level == kNoLevel) return Acknowledge{7, vector_of(state_, 7), true};
  // Edge-triggered, the request is consumed; level-triggered, IRR follows
  // the line.
  if (!level_triggered()) state_.irr = static_cast<std::uint8_t>(state_.irr & ~bit(level));
  if ((state_.icw4 & kAeoi) == 0) state_.isr = static_cast<std::uint8_t>(state_.isr | bit(level));
  update_int();
  return Acknowledge{level, vector_of(state_, level), false};
}

void Pic8259::update_int() { int_out_.set(pending_level(state_) != kNoLevel); }

PicPair::PicPair(Diagnostics& diagnostics)
    : master_(diagnostics, Pic8259::Role::Master), slave_(diagnostics, Pic8259::Role::Slave) {
  slave_.int_out().observe([this](bool level) { master_.request(kCascadeIr, level); });
  reset();
}

void PicPair::reset() {
  master_.reset();
  slave_.reset();
  master_.write(0, kBiosIcw1);
  master_.write(1, kBiosMasterIcw2);
  master_.write(1, kBiosMasterIcw3);
  master_.write(1, kBiosIcw4);
  master_.write(1, kBiosMasterMask);
  slave_.write(0, kBiosIcw1);
  slave_.write(1, kBiosSlaveIcw2);
  slave_.write(1, kBiosSlaveIcw3);
  slave_.write(1, kBiosIcw4);
  slave_.write(1, kBiosSlaveMask);
}

void PicPair::request_irq(unsigned irq, bool level) {
  assert(irq < 16 && irq != kCascadeIr);
  if (irq < 8) {
    master_.request(irq, level);
  } else {
    slave_.request(irq - 8, level);
  }
}

std::uint8_t PicPair::acknowledge() {
  const Pic8259::Acknowledge master = master_.acknowledge();
  // The master names the slave on the cascade lines and the slave gives the
  // vector; a slave with nothing left gives its IR7 vector while the master
  // keeps IR2 in service, as on the real pair.
  if (!master.spurious && master_.has_slave_on(master.level)) return slave_.acknowledge().vector;
  return master.vector;
}

}  // namespace labpc
