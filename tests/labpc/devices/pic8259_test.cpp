#include "labpc/devices/pic8259.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labpc/core/io_bus.h"

namespace labpc {
namespace {

constexpr std::uint16_t kMasterCommand = 0x20;
constexpr std::uint16_t kMasterMask = 0x21;
constexpr std::uint16_t kSlaveCommand = 0xA0;
constexpr std::uint16_t kSlaveMask = 0xA1;
constexpr std::uint8_t kEoi = 0x20;
constexpr std::uint8_t kReadIrr = 0x0A;
constexpr std::uint8_t kReadIsr = 0x0B;

struct Board {
  Diagnostics diagnostics;
  PicPair pics{diagnostics};
  IoBus bus;
  std::vector<std::string> reports;
  std::vector<bool> intr_edges;

  Board() {
    bus.map(PicPair::kMasterBase, 2, pics.master());
    bus.map(PicPair::kSlaveBase, 2, pics.slave());
    diagnostics.set_sink([this](std::string_view line) { reports.emplace_back(line); });
    pics.master().int_out().observe([this](bool level) { intr_edges.push_back(level); });
  }

  std::uint8_t isr(std::uint16_t command_port) {
    bus.write(command_port, kReadIsr);
    const std::uint8_t value = bus.read(command_port);
    bus.write(command_port, kReadIrr);
    return value;
  }
  void unmask(std::uint16_t mask_port, std::uint8_t bits) {
    bus.write(mask_port, static_cast<std::uint8_t>(bus.read(mask_port) & ~bits));
  }
};

TEST(Pic8259, StartsAsTheBiosLeavesIt) {
  Board b;
  EXPECT_EQ(b.bus.read(kMasterMask), 0xB8);
  EXPECT_EQ(b.bus.read(kSlaveMask), 0x8F);  // bits 2 and 3: IRQ10 and IRQ11 masked
  EXPECT_EQ(b.isr(kMasterCommand), 0x00);
  EXPECT_EQ(b.isr(kSlaveCommand), 0x00);
  EXPECT_FALSE(b.pics.intr());
  const PicPair::State s = b.pics.snapshot();
  EXPECT_EQ(s.master.icw2, 0x08);
  EXPECT_EQ(s.slave.icw2, 0x70);
  EXPECT_EQ(s.master.next_icw, 0);
  EXPECT_TRUE(b.pics.master().has_slave_on(2));
  EXPECT_TRUE(b.reports.empty());
  // An unmasked master line: IRQ0 gives 08h.
  b.pics.request_irq(0, true);
  EXPECT_EQ(b.pics.acknowledge(), 0x08);
}

TEST(Pic8259, MaskedEdgeIsHeldAndDeliveredOnUnmask) {
  Board b;
  b.pics.request_irq(10, true);  // counter 2's OUT rises and stays high
  EXPECT_FALSE(b.pics.intr());
  EXPECT_EQ(b.bus.read(kSlaveCommand), 0x04);  // IRR after the BIOS set-up
  b.unmask(kSlaveMask, 0x04);
  EXPECT_TRUE(b.pics.intr());
  EXPECT_EQ(b.pics.acknowledge(), 0x72);
  EXPECT_EQ(b.isr(kSlaveCommand), 0x04);
  EXPECT_EQ(b.isr(kMasterCommand), 0x04);
  EXPECT_FALSE(b.pics.intr());

  // A masked request whose line falls before the unmask is gone.
  Board c;
  c.pics.request_irq(11, true);
  c.pics.request_irq(11, false);
  c.unmask(kSlaveMask, 0x08);
  EXPECT_FALSE(c.pics.intr());
}

TEST(Pic8259, MaskReadModifyWriteKeepsTheOtherBits) {
  Board b;
  b.unmask(kSlaveMask, 0x0C);  // IRQ10 and IRQ11
  EXPECT_EQ(b.bus.read(kSlaveMask), 0x83);
  b.bus.write(kSlaveMask, static_cast<std::uint8_t>(b.bus.read(kSlaveMask) | 0x04));
  EXPECT_EQ(b.bus.read(kSlaveMask), 0x87);
  EXPECT_EQ(b.bus.read(kMasterMask), 0xB8);
}

TEST(Pic8259, SlaveInterruptNeedsEoiToTheSlaveAndThenTheMaster) {
  Board b;
  b.unmask(kSlaveMask, 0x0C);
  b.unmask(kMasterMask, 0x08);  // IRQ3 too
  b.pics.request_irq(10, true);
  ASSERT_EQ(b.pics.acknowledge(), 0x72);

  // While IRQ10 is in service, IRQ11 (lower on the slave) and IRQ3 (below
  // the master's IR2) wait.
  b.pics.request_irq(11, true);
  b.pics.request_irq(3, true);
  EXPECT_FALSE(b.pics.intr());
  b.bus.write(kSlaveCommand, kEoi);
  EXPECT_FALSE(b.pics.intr());  // the master still has IR2 in service
  EXPECT_EQ(b.isr(kSlaveCommand), 0x00);
  EXPECT_EQ(b.isr(kMasterCommand), 0x04);
  b.bus.write(kMasterCommand, kEoi);
  ASSERT_TRUE(b.pics.intr());
  EXPECT_EQ(b.pics.acknowledge(), 0x73);  // IR2 before IR3 on the master
  b.bus.write(kSlaveCommand, kEoi);
  b.bus.write(kMasterCommand, kEoi);
  ASSERT_TRUE(b.pics.intr());
  EXPECT_EQ(b.pics.acknowledge(), 0x0B);
  b.bus.write(kMasterCommand, kEoi);
  EXPECT_FALSE(b.pics.intr());

  // IRQ0 and IRQ1 are above the cascade and interrupt a slave handler.
  b.pics.request_irq(10, false);
  b.pics.request_irq(10, true);
  ASSERT_EQ(b.pics.acknowledge(), 0x72);
  b.pics.request_irq(1, true);
  ASSERT_TRUE(b.pics.intr());
  EXPECT_EQ(b.pics.acknowledge(), 0x09);
}

TEST(Pic8259, RequestThatVanishesBeforeTheAcknowledgeGivesSpuriousIr7) {
  struct Case {
    unsigned irq;
    std::uint16_t mask_port;
    std::uint8_t mask_bit;
  };
  const Case kCases[] = {{0, kMasterMask, 0x01}, {10, kSlaveMask, 0x04}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "IRQ" << c.irq);
    Board b;
    b.unmask(c.mask_port, c.mask_bit);
    b.pics.request_irq(c.irq, true);
    EXPECT_TRUE(b.pics.intr());
    b.pics.request_irq(c.irq, false);
    EXPECT_FALSE(b.pics.intr());
    // The slave's INT falls with its request, so the master has nothing on
    // IR2 either: the master's IR7.
    EXPECT_EQ(b.pics.acknowledge(), 0x0F);
    EXPECT_EQ(b.isr(kMasterCommand), 0x00);
    EXPECT_EQ(b.isr(kSlaveCommand), 0x00);
    EXPECT_EQ(b.intr_edges, (std::vector<bool>{true, false}));
  }
}

TEST(Pic8259, FullyNestedPriority) {
  Board b;
  b.bus.write(kMasterMask, 0x00);
  b.bus.write(kSlaveMask, 0x00);
  for (const unsigned irq : {3u, 11u, 1u, 8u, 0u}) b.pics.request_irq(irq, true);
  // One at a time, each handler ending with its EOIs: master IR0, IR1, then
  // IR2 with the slave's IR0 and IR3, then IR3.
  const std::uint8_t kOrder[] = {0x08, 0x09, 0x70, 0x73, 0x0B};
  for (const std::uint8_t vector : kOrder) {
    SCOPED_TRACE(testing::Message() << "vector " << int{vector});
    ASSERT_TRUE(b.pics.intr());
    const std::uint8_t taken = b.pics.acknowledge();
    EXPECT_EQ(taken, vector);
    if (taken >= 0x70) b.bus.write(kSlaveCommand, kEoi);
    b.bus.write(kMasterCommand, kEoi);
  }
  EXPECT_FALSE(b.pics.intr());

  // Nesting: a higher level interrupts a lower one in service, a lower one
  // waits; a non-specific EOI ends the highest level in service.
  b.pics.request_irq(4, false);
  b.pics.request_irq(4, true);
  ASSERT_EQ(b.pics.acknowledge(), 0x0C);
  b.pics.request_irq(6, true);
  EXPECT_FALSE(b.pics.intr());
  b.pics.request_irq(1, false);
  b.pics.request_irq(1, true);
  ASSERT_EQ(b.pics.acknowledge(), 0x09);
  EXPECT_EQ(b.isr(kMasterCommand), 0x12);
  b.bus.write(kMasterCommand, kEoi);
  EXPECT_EQ(b.isr(kMasterCommand), 0x10);
  EXPECT_FALSE(b.pics.intr());
  b.bus.write(kMasterCommand, 0x64);  // specific EOI for IR4
  EXPECT_EQ(b.isr(kMasterCommand), 0x00);
  EXPECT_EQ(b.pics.acknowledge(), 0x0E);
}

TEST(Pic8259, Ocw3SelectsIrrOrIsr) {
  Board b;
  b.unmask(kMasterMask, 0x08);
  b.pics.request_irq(3, true);
  b.pics.request_irq(1, true);
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x0A);  // IRR: IR1 and IR3
  ASSERT_EQ(b.pics.acknowledge(), 0x09);
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x08);  // IR1's request consumed
  b.bus.write(kMasterCommand, kReadIsr);
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x02);
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x02);  // the selection stays
  b.bus.write(kMasterCommand, 0x08);            // OCW3 without RR: no change
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x02);
  b.bus.write(kMasterCommand, kReadIrr);
  EXPECT_EQ(b.bus.read(kMasterCommand), 0x08);
}

TEST(Pic8259, InitialisationSequenceSetsTheBaseAndClearsTheMask) {
  Board b;
  b.pics.request_irq(0, true);
  b.bus.write(kMasterCommand, 0x11);  // ICW1: edge, cascade, ICW4
  EXPECT_EQ(b.bus.read(kMasterMask), 0x00);
  EXPECT_FALSE(b.pics.intr());     // a high line must rise again after ICW1
  b.bus.write(kMasterMask, 0x50);  // ICW2
  b.bus.write(kMasterMask, 0x04);  // ICW3
  b.bus.write(kMasterMask, 0x01);  // ICW4
  EXPECT_EQ(b.pics.snapshot().master.next_icw, 0);
  b.bus.write(kMasterMask, 0xFB);  // OCW1: all but IR2 masked
  EXPECT_EQ(b.bus.read(kMasterMask), 0xFB);
  b.bus.write(kMasterMask, 0xFA);
  b.pics.request_irq(0, false);
  b.pics.request_irq(0, true);
  EXPECT_EQ(b.pics.acknowledge(), 0x50);

  // Single mode without ICW4: ICW2 ends the sequence; MCS-80 mode is reported.
  Board s;
  s.bus.write(kSlaveCommand, 0x12);
  s.bus.write(kSlaveMask, 0x78);
  EXPECT_EQ(s.pics.snapshot().slave.next_icw, 0);
  EXPECT_EQ(s.reports.size(), 1u);
}

TEST(Pic8259, AutomaticEoiAndLevelTriggeredMode) {
  Board b;
  b.bus.write(kMasterCommand, 0x19);  // level-triggered, cascade, ICW4
  b.bus.write(kMasterMask, 0x08);
  b.bus.write(kMasterMask, 0x04);
  b.bus.write(kMasterMask, 0x03);  // 8086 mode, automatic EOI
  b.bus.write(kMasterMask, 0xFE);
  b.pics.request_irq(0, true);
  EXPECT_EQ(b.pics.acknowledge(), 0x08);
  EXPECT_EQ(b.isr(kMasterCommand), 0x00);  // automatic EOI
  EXPECT_TRUE(b.pics.intr());              // the line is still high
  b.pics.request_irq(0, false);
  EXPECT_FALSE(b.pics.intr());
  EXPECT_TRUE(b.reports.empty());
}

TEST(Pic8259, UnmodelledCommandsAreReportedOnce) {
  Board b;
  b.pics.request_irq(0, true);
  ASSERT_EQ(b.pics.acknowledge(), 0x08);
  b.bus.write(kMasterCommand, 0xA0);  // rotate on non-specific EOI: the EOI is done
  b.bus.write(kMasterCommand, 0xA0);
  EXPECT_EQ(b.isr(kMasterCommand), 0x00);
  b.bus.write(kMasterCommand, 0x68);  // set special mask mode
  b.bus.write(kMasterCommand, 0x0C);  // poll
  EXPECT_EQ(b.reports.size(), 3u);
}

}  // namespace
}  // namespace labpc
