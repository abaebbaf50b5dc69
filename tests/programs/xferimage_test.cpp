/*
 * Runs the image on a simulated machine and checks its whole port traffic, its exit and the 8255A
 * state it leaves.
 */
#include "wavelab/xferimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "labpc/core/machine.h"

namespace wavelab {
namespace {

struct PortLog : labpc::PortObserver {
  std::vector<std::uint16_t> ports;
  std::vector<std::uint16_t> values;
  void on_port_access(std::int64_t, bool is_out, bool, std::uint16_t port, std::uint16_t value) override {
    EXPECT_TRUE(is_out);
    ports.push_back(port);
    values.push_back(value);
  }
};

TEST(Xferimage, StartSetsTheConverterModeAndReturns) {
  PortLog log;
  labpc::Machine machine;
  machine.cpu.set_port_observer(&log);
  const labpc::RunResult result = machine.run(&run_xferimage);
  EXPECT_EQ(result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(result.exit_code, 0);
  // Whole vectors are compared, so an extra write fails too.
  EXPECT_EQ(log.ports, std::vector<std::uint16_t>{0x303});
  EXPECT_EQ(log.values, std::vector<std::uint16_t>{0x9A});
  // Bit 0 of 0x9A is clear, making the low half of port C (0x0F) an output, and the mode write
  // clears its latch.
  EXPECT_EQ(machine.ppi.output(labpc::Ppi8255::C).level(), (labpc::PortLines{0x00, 0x0F}));
}

}  // namespace
}  // namespace wavelab
