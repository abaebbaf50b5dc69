/*
 * Runs the chaser program on the simulated PC with scripted switch settings and compares the
 * recorded port traffic with expected values. Each step reads the switches at 0x301 and writes a
 * pattern to 0x300: a reading that differs from the previous one goes out unchanged, an equal one
 * rotates the last pattern right. Expected values therefore depend on which step first reads an
 * event.
 */
#include "chaser/chaser.h"
#include "chaser/running_light.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/program_run.h"

namespace {

using labpc::testing::RunSetup;
using labpc::testing::run_program;
using Values = std::vector<std::uint16_t>;

// On the default 386 a step is one port read, one port write and 655,359
// busy-wait passes of 455 ns: 2,000 + 298,188,345 = 298,190,345 ns.
constexpr std::int64_t kStepNs = 2'000 + 655'359LL * 455;

TEST(Chaser, WorkedRunEndsOnFFWithResetAfterTheLastBusyWait) {
  const auto run = run_program("chaser", RunSetup{R"(
switches = 0x00
[[event]]
at = "150 ms"
switches = 0x80
[[event]]
at = "1.0 s"
switches = 0x03
[[event]]
at = "1.6 s"
switches = 0xFF
)"});
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  // Reads come about 298 ms apart, so the 150 ms event shows at the second read, the 1.0 s event
  // at the fifth (1.193 s) and the 1.6 s event at the seventh (1.789 s).
  EXPECT_EQ(run.read(0x301), (Values{0x00, 0x80, 0x80, 0x80, 0x03, 0x03, 0xFF}));
  EXPECT_EQ(run.written(0x300), (Values{0x00, 0x80, 0x40, 0x20, 0x03, 0x81, 0xFF}));
  EXPECT_EQ(run.written(0x303), (Values{0x8B, 0x9B}));
  // Read, write, read, write ...: every step reads before it writes.
  ASSERT_EQ(run.accesses.size(), 1u + 2 * 7 + 1);
  // Access 0 is the opening mode word, so step k reads at 1 + 2k and writes at 2 + 2k; the last
  // step, k = 6, takes 13 and 14.
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_FALSE(run.accesses[1 + 2 * k].is_out);
    EXPECT_TRUE(run.accesses[2 + 2 * k].is_out);
  }
  // The mode word 0x9B follows the last write of port A after one full
  // busy-wait.
  const auto& last_write = run.accesses[run.accesses.size() - 2];
  EXPECT_EQ(run.accesses.back().t_ns - last_write.t_ns, 655'359LL * 455 + 1'000);
}

struct HeldCase {
  const char* name;
  const char* scenario;
  // Must equal the length of port_a, since it sets the time limit and each step writes port A
  // once.
  int steps;
  Values port_a;
};

TEST(Chaser, PortAFollowsTheSwitches) {
  const HeldCase cases[] = {
      {"held 0x80 rotates through all eight and comes back", "switches = 0x80", 9,
       {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x80}},
      {"held 0x81: bit 0 comes back in as bit 7", "switches = 0x81", 9,
       {0x81, 0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81}},
      {"held 0x00 from the start equals the start value", "switches = 0x00", 4, {0x00, 0x00, 0x00, 0x00}},
      {"turned to 0x00 after another setting", "switches = 0x11\n[[event]]\nat = 0.4\nswitches = 0x00", 5,
       {0x11, 0x88, 0x00, 0x00, 0x00}},
      {"back to an earlier setting is a change like any other",
       "switches = 0x01\n[[event]]\nat = 0.4\nswitches = 0x03\n[[event]]\nat = 0.7\nswitches = 0x01", 4,
       {0x01, 0x80, 0x03, 0x01}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit falls inside the last step's busy-wait, after its write and before another read: 9
    // steps give 2,683,712,105 ns.
    const auto run = run_program("chaser", RunSetup{c.scenario, c.steps * kStepNs - 1000});
    EXPECT_EQ(run.result.end, labpc::RunResult::End::TimeLimit);
    EXPECT_EQ(run.written(0x300), c.port_a);
  }
}

TEST(Chaser, FFFromTheStartWritesPortAOnceAndEnds) {
  const auto run = run_program("chaser", RunSetup{"switches = 0xFF"});
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.written(0x300), (Values{0xFF}));
  EXPECT_EQ(run.written(0x303), (Values{0x8B, 0x9B}));
  EXPECT_TRUE(run.console.empty());
}

// Both events fall between the reads at about 0 and 298 ms, so the second read equals the first
// and rotation goes on to 0x40.
TEST(Chaser, ChangeUndoneWithinABusyWaitIsNotSeen) {
  const auto run = run_program("chaser", RunSetup{R"(
switches = 0x80
[[event]]
at = "100 ms"
switches = 0x0F
[[event]]
at = "200 ms"
switches = 0x80
)",
                                                  3 * kStepNs - 1000});
  EXPECT_EQ(run.written(0x300), (Values{0x80, 0x40, 0x20}));
}

TEST(Chaser, RotationStaysWithinEightBits) {
  EXPECT_EQ(chaser::rotate_right(0x01), 0x80);
  EXPECT_EQ(chaser::rotate_right(0x81), 0xC0);
  // A rotated pattern never becomes 0xFF: rotation keeps the bit count.
  for (unsigned m = 0; m < 0xFF; ++m) EXPECT_NE(chaser::rotate_right(static_cast<std::uint8_t>(m)), 0xFF);
}

}  // namespace
