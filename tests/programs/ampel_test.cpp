#include "ampel/ampel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using labpc::testing::Access;
using labpc::testing::ProgramRun;
using labpc::testing::run_program;
using labpc::testing::RunSetup;

// One unit is 20000 ticks of 500 ns: 10 ms.
constexpr std::int64_t kUnitNs = 10'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

// The idle passes at rest make three accesses every 3 us; keep only the
// lamp changes and what is not an idle pass.
bool not_idle(const Access& a) {
  if (!a.is_out && (a.port == 0x301 || a.port == 0x060)) return false;
  return true;
}

struct LampChange {
  std::int64_t t_ns;
  std::uint16_t pattern;
};

// Port A as the lamps show it: a write of the value already shown is no
// change.
std::vector<LampChange> lamps(const ProgramRun& run) {
  std::vector<LampChange> out;
  for (const auto& a : run.accesses) {
    if (!a.is_out || a.port != 0x300) continue;
    if (out.empty() || out.back().pattern != a.value) out.push_back({a.t_ns, a.value});
  }
  return out;
}

// Times a cycle's phases started: each write of ABLAUF[p] is followed by
// the interval's two count bytes.
std::vector<std::int64_t> phase_starts(const ProgramRun& run) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 0; i + 1 < run.accesses.size(); ++i) {
    if (run.accesses[i].is_out && run.accesses[i].port == 0x300 && run.accesses[i + 1].port == 0x306) {
      out.push_back(run.accesses[i].t_ns);
    }
  }
  return out;
}

TEST(Ampel, RestsAtF3UntilEscAndShutsDown) {
  RunSetup setup{.scenario = "[[event]]\nat = 0.5\nkeys = \"\\\\e\"\n"};
  setup.keep = not_idle;
  const auto run = run_program("ampel", setup);
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  const auto shown = lamps(run);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].pattern, 0xF3);
  // It ends within one idle pass of the ESC make code at 0.5 s.
  EXPECT_LT(run.result.end_ns - kSecond / 2, 100'000);
  // IRQ_OFF, RESETINTER, RESETPORTS: the mask and then the mode word last.
  ASSERT_GE(run.accesses.size(), 3u);
  const auto n = run.accesses.size();
  EXPECT_EQ(run.accesses[n - 2].port, 0xA1);
  EXPECT_EQ(run.accesses[n - 2].value, 0x8F);
  EXPECT_EQ(run.accesses[n - 1].port, 0x303);
  EXPECT_EQ(run.accesses[n - 1].value, 0x9B);
}

// A vehicle that is seen by one idle pass and gone before phase 1 samples
// port B again, a few microseconds later: exactly one cycle.
constexpr const char* kOneCycle = R"(
[[event]]
at = 1.0
vehicle = true
[[event]]
at = "1000004 us"
vehicle = false
)";

// Nominal phase starts of the cycle that the vehicle at 1 s calls.
constexpr double kPhaseStart[] = {1, 3, 4, 6, 16, 18, 19, 21};

TEST(Ampel, CyclePhasesHaveTheirLengths) {
  // ESC held from 29 s over the cycle's end, so port 0x60 holds its make
  // code when the cycle is over.
  RunSetup setup{.scenario =
                     std::string(kOneCycle) + "[[event]]\nat = 29.0\nkeys = \"\\\\e\"\nhold = \"3 s\"\n"};
  setup.keep = not_idle;
  const auto run = run_program("ampel", setup);
  EXPECT_EQ(run.result.exit_code, 0);
  const auto starts = phase_starts(run);
  ASSERT_EQ(starts.size(), 8u);
  EXPECT_LT(starts[0] - kSecond, 10'000);  // seen by the idle pass at 1 s
  const std::int64_t units[] = {200, 100, 200, 1000, 200, 100, 200, 1000};
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p + 1);
    const std::int64_t next = p < 7 ? starts[p + 1] : run.result.end_ns;
    // A count of N in mode 0 ends after N + 1 clock pulses of counter 1:
    // between N and N + 1 units.
    EXPECT_GE(next - starts[p], units[p] * kUnitNs);
    EXPECT_LE(next - starts[p], (units[p] + 1) * kUnitNs + 50'000);
  }
  const auto shown = lamps(run);
  std::vector<std::uint16_t> patterns;
  for (const auto& change : shown) patterns.push_back(change.pattern);
  // Phase 8 and the rest pattern are the same byte: no change at the end.
  EXPECT_EQ(patterns, (std::vector<std::uint16_t>{0xF3, 0xF5, 0xF6, 0xE6, 0xDE, 0xEE, 0xF6, 0xF4, 0xF3}));
}

TEST(Ampel, RequestHeldRunsCyclesBackToBackWithOneIdlePass) {
  RunSetup setup{.scenario = "[[event]]\nat = 0.1\nvehicle = true\n", .until_ns = 65 * kSecond};
  const auto run = run_program("ampel", setup);
  const auto starts = phase_starts(run);
  ASSERT_GE(starts.size(), 17u);  // two full cycles and the third begun
  // Between phase 8's interrupt and the next phase 1: the ESC check after
  // the cycle (port 0x60), then one idle pass (0xF3 to port A, port B).
  std::size_t i = 0;
  while (run.accesses[i].t_ns != starts[8]) ++i;
  EXPECT_EQ(run.accesses[i - 1].port, 0x301);
  EXPECT_EQ(run.accesses[i - 2].port, 0x300);
  EXPECT_EQ(run.accesses[i - 2].value, 0xF3);
  EXPECT_EQ(run.accesses[i - 3].port, 0x060);
  EXPECT_EQ(run.accesses[i - 4].port, 0x0A0);  // the EOI of phase 8's interrupt
}

TEST(Ampel, RequestBetweenTwoSamplesIsNotSeen) {
  // Phase 4 runs from 6 s to 16 s; a vehicle that comes at 7 s and goes at
  // 8 s is never sampled, and after the cycle the light rests.
  RunSetup setup{.scenario = std::string(kOneCycle) +
                             "[[event]]\nat = 7.0\nvehicle = true\n"
                             "[[event]]\nat = 8.0\nvehicle = false\n",
                 .until_ns = 45 * kSecond};
  setup.keep = not_idle;
  const auto run = run_program("ampel", setup);
  EXPECT_EQ(phase_starts(run).size(), 8u);
  EXPECT_EQ(lamps(run).back().pattern, 0xF3);
}

TEST(Ampel, RequestPresentAtAnyPhaseStartGivesTheNextCycleAtOnce) {
  for (int p = 2; p <= 8; ++p) {
    SCOPED_TRACE(p);
    // Present from 100 ms before the phase's nominal start to 200 ms after
    // (the phases before it may have run up to 10 ms long each).
    const double from = kPhaseStart[p - 1] - 0.1;
    const std::string scenario = std::string(kOneCycle) + "[[event]]\nat = " + std::to_string(from) +
                                 "\nvehicle = true\n[[event]]\nat = " + std::to_string(from + 0.3) +
                                 "\nvehicle = false\n";
    RunSetup setup{.scenario = scenario, .until_ns = 65 * kSecond};
    setup.keep = not_idle;
    const auto run = run_program("ampel", setup);
    const auto starts = phase_starts(run);
    ASSERT_EQ(starts.size(), 16u);
    // The second cycle follows the first's end within the idle pass.
    EXPECT_NEAR(static_cast<double>(starts[8] - starts[7]), 10.0 * kSecond, 0.02 * kSecond);
  }
}

TEST(Ampel, EscLetGoWithinACycleIsNotSeen) {
  RunSetup setup{.scenario = std::string(kOneCycle) + "[[event]]\nat = 10.0\nkeys = \"\\\\e\"\n",
                 .until_ns = 40 * kSecond};
  setup.keep = not_idle;
  const auto run = run_program("ampel", setup);
  EXPECT_EQ(run.result.end, labpc::RunResult::End::TimeLimit);
  EXPECT_EQ(phase_starts(run).size(), 8u);
}

}  // namespace
