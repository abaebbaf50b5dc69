#include "chaser/chasecount.h"

#include <gtest/gtest.h>

#include "labpc/core/machine.h"
#include "tests/support/program_run.h"

namespace {

using labpc::testing::RunSetup;
using labpc::testing::run_program;

constexpr std::int64_t kStepNs = 2'000 + 655'359LL * 455;

TEST(Chasecount, DigitsComeOutLeastSignificantFirst) {
  const struct {
    std::uint16_t schritte;
    const char* written;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "01"}, {12, "21"}, {19, "91"}, {100, "001"}, {65535, "53556"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schritte);
    labpc::Machine machine;
    labpc::MachineBinding binding(machine);
    chaser::Chasecount program;
    program.SCHRITTE = c.schritte;
    program.ZAUSGABE();
    EXPECT_EQ(machine.console.output(), c.written);
    EXPECT_EQ(program.SCHRITTE, c.schritte);
  }
}

TEST(Chasecount, CountWrapsAfter65535) {
  chaser::Chasecount program;
  program.SCHRITTE = 65535;
  ++program.SCHRITTE;
  EXPECT_EQ(program.SCHRITTE, 0);
}

TEST(Chasecount, SwitchesAtZeroWriteEveryCountRunTogether) {
  const auto run = run_program("chasecount", RunSetup{"switches = 0x00", 13 * kStepNs - 1000});
  // 0 to 9, then 10, 11, 12 written as 01, 11, 21.
  EXPECT_EQ(run.console, "0123456789011121");
}

TEST(Chasecount, StepsThatTakeANewSettingWriteNothingButCount) {
  const auto run = run_program("chasecount", RunSetup{R"(
switches = 0x40
[[event]]
at = 1.3
switches = 0x02
[[event]]
at = 2.2
switches = 0xFF
)"});
  // Step 1 takes 0x40 (nothing), steps 2 to 5 write 1 2 3 4, step 6 (read
  // at 1.49 s) takes 0x02 and writes nothing, steps 7 and 8 write 6 and 7,
  // step 9 (read at 2.39 s) takes 0xFF, writes nothing and ends.
  EXPECT_EQ(run.console, "123467");
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.written(0x300).back(), 0xFF);
  EXPECT_EQ(run.written(0x303).back(), 0x9B);
}

TEST(Chasecount, DigitsGoOutOneWriteCharacterCallEach) {
  // The console bytes arrive one service call apart: each costs its own
  // service time, so no two digits share a timestamp boundary with a port
  // access. Checked through the port trace: step 11 (count 10) has its two
  // digit writes between its read and its write of port A.
  const auto run = run_program("chasecount", RunSetup{"switches = 0x00", 11 * kStepNs + 50'000});
  const auto& a = run.accesses;
  ASSERT_GE(a.size(), 1u + 2 * 11);
  const auto read_t = a[1 + 2 * 10].t_ns;
  const auto write_t = a[2 + 2 * 10].t_ns;
  // 1 us for the access and 5 us for each of the two write-character calls.
  EXPECT_EQ(write_t - read_t, 1'000 + 2 * 5'000);
}

}  // namespace
