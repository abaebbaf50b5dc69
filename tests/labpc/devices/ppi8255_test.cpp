/*
 * Drives the 8255 model over an I/O bus at ports 0x300 to 0x303 and checks what reads return and
 * what the ports drive outward. The fixture's pin readers return three plain bytes, so assigning
 * to one changes the outside lines at the next read. Each test writes the control word before any
 * port, since its directions decide whether a read gives latch or pins.
 */
#include "labpc/devices/ppi8255.h"

#include <gtest/gtest.h>

#include "labpc/core/io_bus.h"

namespace labpc {
namespace {

struct PpiFixture : ::testing::Test {
  Diagnostics diagnostics;
  Ppi8255 ppi{diagnostics};
  IoBus bus;
  std::uint8_t pins_a = 0xFF, pins_b = 0xFF, pins_c = 0xFF;
  PpiFixture() {
    bus.map(0x300, 4, ppi);
    ppi.set_pin_reader(Ppi8255::A, [this] { return pins_a; });
    ppi.set_pin_reader(Ppi8255::B, [this] { return pins_b; });
    ppi.set_pin_reader(Ppi8255::C, [this] { return pins_c; });
  }
};

TEST_F(PpiFixture, ModeSetWordClearsEveryOutputLatch) {
  bus.write(0x303, 0x80);  // all outputs
  bus.write(0x300, 0x5A);
  bus.write(0x301, 0xA5);
  bus.write(0x302, 0x3C);
  bus.write(0x303, 0x80);
  EXPECT_EQ(bus.read(0x300), 0x00);
  EXPECT_EQ(bus.read(0x301), 0x00);
  EXPECT_EQ(bus.read(0x302), 0x00);
  EXPECT_EQ(ppi.output(Ppi8255::A).level(), (PortLines{0x00, 0xFF}));
}

TEST_F(PpiFixture, OutputPortReadsItsLatchAndInputPortItsPins) {
  bus.write(0x303, 0x8B);  // A out, B in, C in
  bus.write(0x300, 0x81);
  pins_a = 0x00;
  pins_b = 0x3C;
  EXPECT_EQ(bus.read(0x300), 0x81);
  EXPECT_EQ(bus.read(0x301), 0x3C);
  pins_b = 0x00;  // nothing latched in mode 0
  EXPECT_EQ(bus.read(0x301), 0x00);
  EXPECT_EQ(bus.read(0x303), 0xFF);  // write only
}

TEST_F(PpiFixture, PortCIsReadHalfByHalf) {
  bus.write(0x303, 0x9A);  // PC3-PC0 out, PC7-PC4 in
  bus.write(0x302, 0xFF);
  pins_c = 0x50;
  // The latch supplies the low half, 0xFF & 0x0F = 0x0F, and the pins the high half, 0x50 & 0xF0 =
  // 0x50.
  EXPECT_EQ(bus.read(0x302), 0x5F);
  EXPECT_EQ(ppi.output(Ppi8255::C).level(), (PortLines{0x0F, 0x0F}));
  bus.write(0x303, 0x9B);  // released: every line an input
  EXPECT_EQ(bus.read(0x302), 0x50);
  EXPECT_EQ(ppi.output(Ppi8255::C).level(), (PortLines{0x00, 0x00}));
}

TEST_F(PpiFixture, BitSetResetChangesOnePortCBitOnly) {
  bus.write(0x303, 0x80);
  bus.write(0x302, 0x81);
  // With bit 7 clear, bits 3 to 1 pick the line and bit 0 its value: 0x07 takes 0x81 to 0x89, then
  // 0x0E takes it to 0x09.
  bus.write(0x303, 0x07);  // set PC3
  bus.write(0x303, 0x0E);  // reset PC7
  EXPECT_EQ(bus.read(0x302), 0x09);
  EXPECT_EQ(ppi.snapshot().control, 0x80);
}

TEST_F(PpiFixture, InputLatchIsKeptAndDrivenWhenThePortTurnsOutput) {
  bus.write(0x303, 0x9B);
  bus.write(0x300, 0x42);  // lands in the latch, not on the pins
  EXPECT_EQ(ppi.output(Ppi8255::A).level().driven, 0x00);
  EXPECT_EQ(ppi.snapshot().output_latch[0], 0x42);
}

TEST_F(PpiFixture, ModeOneIsReportedOnceAndRunsAsModeZero) {
  int reports = 0;
  diagnostics.set_sink([&](std::string_view) { ++reports; });
  // Bits 6 and 5 are 01, mode 1 for group A; bit 4 is clear, so port A is an output.
  bus.write(0x303, 0xA0);
  bus.write(0x303, 0xA0);
  EXPECT_EQ(reports, 1);
  bus.write(0x300, 0x12);
  EXPECT_EQ(bus.read(0x300), 0x12);
}

}  // namespace
}  // namespace labpc
