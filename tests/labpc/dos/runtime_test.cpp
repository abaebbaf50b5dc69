/*
 * Checks the C runtime's random numbers and calendar on a CPU wired up by hand. The generator is
 * compared with a known sequence and with itself after reseeding, the calendar with virtual time
 * that the test moves forward by charging the CPU.
 */
#include "labpc/dos/runtime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace labpc {
namespace {

// Members are built in declaration order and each takes references to earlier ones, so the order
// must stay.
struct RuntimeFixture : ::testing::Test {
  Clock clock;
  Scheduler scheduler{clock};
  IoBus bus;
  Diagnostics diagnostics;
  Cpu cpu{scheduler, bus, diagnostics};
  Runtime runtime{cpu};
};

TEST_F(RuntimeFixture, SeedOneGivesTheSequenceOfTheCExample) {
  // The example's next after srand(1): 1103527590, 377401575, 662824084.
  runtime.srand(1);
  // Each result is the state divided by 65536, modulo 32768: 1103527590 / 65536 = 16838.
  EXPECT_EQ(runtime.rand(), 16838);
  EXPECT_EQ(runtime.rand(), 5758);
  EXPECT_EQ(runtime.rand(), 10113);
}

TEST_F(RuntimeFixture, UnseededGeneratorRunsAsSeedOneAndReseedingStartsOver) {
  const std::int16_t first[] = {runtime.rand(), runtime.rand(), runtime.rand()};
  EXPECT_EQ(first[0], 16838);
  runtime.srand(0xBEEF);
  const std::int16_t a[] = {runtime.rand(), runtime.rand(), runtime.rand()};
  runtime.srand(0xBEEF);
  for (std::int16_t v : a) EXPECT_EQ(runtime.rand(), v);
  runtime.srand(1);
  for (std::int16_t v : first) EXPECT_EQ(runtime.rand(), v);
}

TEST_F(RuntimeFixture, ValuesStayBelow32768) {
  runtime.srand(0xFFFF);
  std::int16_t highest = 0;
  for (int n = 0; n < 100'000; ++n) {
    const std::int16_t v = runtime.rand();
    // In 16 bits a value of 32768 would turn negative, so this also checks the upper bound.
    ASSERT_GE(v, 0);
    if (v > highest) highest = v;
  }
  EXPECT_GT(highest, 32000);
}

TEST_F(RuntimeFixture, CalendarCountsWholeSecondsOfVirtualTimeFromItsStart) {
  EXPECT_EQ(runtime.calendar_start(), 1'767'600'000);  // 2026-01-05 08:00:00 UTC
  runtime.set_calendar_start(1'000'000'000);
  struct Case {
    std::int64_t at_ns;  // virtual time before the call; the call adds 5 us
    std::uint32_t seconds;
  };
  const Case cases[] = {
      {0, 1'000'000'000},
      {999'000'000, 1'000'000'000},
      {999'995'000, 1'000'000'001},  // the call's own 5 us reach the second
      {61'200'000'000, 1'000'000'061},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at_ns);
    ASSERT_LE(cpu.now_ns(), c.at_ns);
    // Charges only the difference, so the cases must rise in time. Before the third, 5 us short of
    // a second, the clock stands at 999,005,000 ns.
    cpu.charge(c.at_ns - cpu.now_ns());
    EXPECT_EQ(runtime.time(), c.seconds);
  }
}

TEST_F(RuntimeFixture, CalendarWrapsModulo32Bits) {
  runtime.set_calendar_start(0x1'0000'0010);
  EXPECT_EQ(runtime.time(), 0x10u);
}

}  // namespace
}  // namespace labpc
