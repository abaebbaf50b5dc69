/*
 * Runs the card's port routines against a simulated machine wired with switches and lamps. The
 * fixture binds the machine first, because the routines take no machine argument, and then traces
 * the port accesses as text. Tests compare that trace, the values read and the state the lamps and
 * the 8255A are left in.
 */
#include "card/ports.h"

#include <gtest/gtest.h>

#include <string>

#include "labpc/core/machine.h"
#include "labpc/frontends/trace.h"

namespace {

// Every access adds a line to the same string, so one comparison checks the count, order, time and
// value of the accesses together.
struct TraceText : labpc::PortObserver {
  std::string text;
  void on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                      std::uint16_t value) override {
    labpc::format_trace_line(text, t_ns, is_out, is_word, port, value);
  }
};

struct PortRoutines : ::testing::Test {
  labpc::Machine machine{labpc::MachineConfig{.wiring = labpc::Wiring::Switches}};
  labpc::MachineBinding binding{machine};
  TraceText trace;
  PortRoutines() { machine.cpu.set_port_observer(&trace); }
};

// Mode word 0x8B makes port A an output and port B an input; 0x9B makes all ports inputs again.
TEST_F(PortRoutines, FourRoutinesMakeExactlyFourAccessesInOrder) {
  machine.switches().set(0x3C);
  card::INITPORTS();
  const std::uint8_t b = card::READPORTB();
  card::WRITEPORTA(0x5A);
  card::RESETPORTS();
  EXPECT_EQ(b, 0x3C);
  // One access a microsecond.
  EXPECT_EQ(trace.text,
            "1000 out b 0x303 0x8b\n"
            "2000 in b 0x301 0x3c\n"
            "3000 out b 0x300 0x5a\n"
            "4000 out b 0x303 0x9b\n");
}

TEST_F(PortRoutines, ReadPortBHandsBackAllEightBitsUnchanged) {
  card::INITPORTS();
  // All bits, no bits, then the top and the bottom bit alone, which a mask or a shift in the
  // routine would lose.
  for (const std::uint8_t level :
       {std::uint8_t{0xFF}, std::uint8_t{0x00}, std::uint8_t{0x80}, std::uint8_t{0x01}}) {
    machine.switches().set(level);
    EXPECT_EQ(card::READPORTB(), level);
  }
}

TEST_F(PortRoutines, ResetPortsWritesModeWordWithoutInitPorts) {
  card::RESETPORTS();
  EXPECT_EQ(trace.text, "1000 out b 0x303 0x9b\n");
  EXPECT_EQ(machine.ppi.snapshot().control, 0x9B);
}

TEST_F(PortRoutines, LampsShowPortAOnlyWhileItIsAnOutput) {
  card::INITPORTS();
  card::WRITEPORTA(0xA5);
  EXPECT_EQ(machine.lamps().level(), (labpc::PortLines{0xA5, 0xFF}));
  // Turning port A into an input stops it driving its lines, so the lamps see none driven,
  // whatever was last written.
  card::RESETPORTS();
  EXPECT_EQ(machine.lamps().level().driven, 0x00);
}

}  // namespace
