#pragma once

// Intel 8259A programmable interrupt controller, and the pair of them on a
// PC/AT mainboard.
//
// Modelled (Intel 8259A data sheet): the ICW1-ICW4 sequence, IRR, ISR and
// IMR, edge- and level-triggered requests, fully nested fixed priority (IR0
// highest), OCW1 (mask), OCW2 non-specific and specific EOI, OCW3 IRR/ISR
// read select, automatic EOI, the INT output and the cascade acknowledge.
// Not modelled: rotating priority (OCW2 rotate and set-priority commands),
// special mask mode, the poll command, special fully nested mode and
// MCS-80/85 mode. Each is reported once; the chip goes on with fixed
// priority, the normal mask and 8086 vectors (a rotate-on-EOI command still
// does its EOI).
//
// Edge-triggered, as the chip does it: a rising edge on an IR input sets its
// IRR bit, and the bit stays set only while the input stays high, whatever
// the mask. So a masked request is delivered when it is unmasked if its line
// is still high, and a request whose line falls before the acknowledge
// leaves nothing to deliver: the chip answers with IR7's vector and sets no
// ISR bit.
// Offsets: 0 = ICW1, OCW2, OCW3 / read IRR or ISR; 1 = ICW2-ICW4, OCW1 /
// read IMR.

#include <cstdint>
#include <string>

#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"
#include "labpc/cpu/cpu.h"

namespace labpc {

class Pic8259 {
 public:
  // The SP/EN pin in non-buffered mode: high on the master, low on a slave.
  // It decides what ICW3 means.
  enum class Role { Master, Slave };

  struct State {
    std::uint8_t irr = 0;    // interrupt request register
    std::uint8_t isr = 0;    // in-service register
    std::uint8_t imr = 0;    // interrupt mask register
    std::uint8_t lines = 0;  // the levels on IR0-IR7
    std::uint8_t icw1 = 0;
    std::uint8_t icw2 = 0;  // vector base in bits 7-3
    std::uint8_t icw3 = 0;  // master: a bit per IR with a slave; slave: its cascade id
    std::uint8_t icw4 = 0;
    std::uint8_t next_icw = 0;  // 2, 3 or 4 while initialising, 0 once done
    bool read_isr = false;      // OCW3: offset 0 reads ISR rather than IRR
  };

  // The outcome of one interrupt-acknowledge sequence on this chip.
  struct Acknowledge {
    unsigned level = 7;
    std::uint8_t vector = 0;
    bool spurious = true;  // nothing to deliver: IR7's vector, no ISR bit
  };

  Pic8259(Diagnostics& diagnostics, Role role);
  Pic8259(const Pic8259&) = delete;
  Pic8259& operator=(const Pic8259&) = delete;

  // Power-on: nothing programmed, nothing pending.
  void reset();
  std::uint8_t read(unsigned offset);
  void write(unsigned offset, std::uint8_t value);

  // The level of input IR0-IR7.
  void request(unsigned ir, bool level);

  // The INT output: an unmasked request above everything in service.
  Line& int_out() { return int_out_; }
  const Line& int_out() const { return int_out_; }

  // The chip's part of the CPU's acknowledge.
  Acknowledge acknowledge();

  // Master only: a slave sits on this IR input (cascade mode and ICW3).
  bool has_slave_on(unsigned ir) const;

  State snapshot() const { return state_; }

 private:
  void write_command(std::uint8_t value);
  void write_data(std::uint8_t value);
  void end_of_interrupt(std::uint8_t ocw2);
  bool level_triggered() const;
  void update_int();

  Diagnostics& diagnostics_;
  Role role_;
  std::string source_;
  State state_;
  Line int_out_{false};
};

// The master (0x20/0x21) and slave (0xA0/0xA1) of a PC/AT, the slave's INT
// on the master's IR2, as the BIOS leaves them: edge-triggered, cascaded,
// 8086 mode, master vectors from 08h, slave vectors from 70h, master mask
// B8h, slave mask 8Fh, nothing in service.
class PicPair : public InterruptSource {
 public:
  static constexpr std::uint16_t kMasterBase = 0x20;
  static constexpr std::uint16_t kSlaveBase = 0xA0;
  static constexpr unsigned kCascadeIr = 2;

  struct State {
    Pic8259::State master;
    Pic8259::State slave;
  };

  explicit PicPair(Diagnostics& diagnostics);

  // Power-on and the BIOS's initialisation, through the chips' ports.
  void reset();

  Pic8259& master() { return master_; }
  Pic8259& slave() { return slave_; }

  // IRQ0-7 on the master, IRQ8-15 on the slave. IRQ2 is the cascade, which
  // nothing but the slave drives (the AT routes the bus line IRQ2 to IRQ9).
  void request_irq(unsigned irq, bool level);

  bool intr() const override { return master_.int_out().level(); }
  std::uint8_t acknowledge() override;

  State snapshot() const { return {master_.snapshot(), slave_.snapshot()}; }

 private:
  Pic8259 master_;
  Pic8259 slave_;
};

}  // namespace labpc
