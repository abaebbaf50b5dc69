#include "tunelab/tunelab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using labpc::testing::ProgramRun;
using labpc::testing::run_program;
using labpc::testing::RunSetup;
using Values = std::vector<std::uint16_t>;

// One unit is one period of counter 1: 5000 ticks of 500 ns = 2.5 ms.
constexpr std::int64_t kUnitNs = 2'500'000;

// The 16-bit counts written to a counter, low byte first.
Values counts(const ProgramRun& run, std::uint16_t port) {
  const Values bytes = run.written(port);
  Values words;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return words;
}

// When each interval on counter 2 started (its high byte) and when INTER1
// acknowledged it (its EOI to the master).
struct Interval {
  std::int64_t start_ns;
  std::int64_t end_ns;
};
std::vector<Interval> intervals(const ProgramRun& run) {
  std::vector<Interval> out;
  bool low = true;
  for (const auto& a : run.accesses) {
    if (a.is_out && a.port == 0x306) {
      if (!low) out.push_back({a.t_ns, -1});
      low = !low;
    }
    if (a.is_out && a.port == 0x20 && !out.empty() && out.back().end_ns < 0) out.back().end_ns = a.t_ns;
  }
  return out;
}

TEST(Tunelab, StartUpAndShutDownFollowTheHookup) {
  const auto run = run_program("tunelab", RunSetup{.keys = "\\e"});
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  // IRQ_ON clears bit 2 of the mask the BIOS left (0x8F); INITTIMER;
  // ESC: nothing played; counter 2 to mode 4 with 65536; IRQ_OFF sets bit
  // 2 again. The control word for mode 4 takes counter 2's OUT from low
  // (mode 0, no count) to high, and that edge is one more IRQ10, which
  // INTER1 acknowledges before the count goes out.
  EXPECT_EQ(run.read(0xA1), (Values{0x8F, 0x8B}));
  const Values expected{0x8B, 0x74, 0x88, 0x13, 0xB0, 0x36, 0xB8, 0x20, 0x20, 0x00, 0x00, 0x8F};
  Values written;
  for (const auto& a : run.accesses) {
    if (a.is_out) written.push_back(a.value);
  }
  EXPECT_EQ(written, expected);
  EXPECT_TRUE(counts(run, 0x304).empty());
}

TEST(Tunelab, MelodyDivisorsDurationsAndOrder) {
  // Notes before a digit last 400 units; "4" makes the next ones 100, "8"
  // 50; of "32" the last counts; a digit after the last note changes
  // nothing; "A" is 18182, "Y" 4545, "[" 4050, "d" 2408, and "a" is note
  // 32, not note 0.
  const auto run = run_program("tunelab", RunSetup{.keys = "A4Y[8d32a1\\e"});
  EXPECT_EQ(counts(run, 0x304), (Values{18182, 4545, 4050, 2408, 2864}));
  EXPECT_EQ(counts(run, 0x306), (Values{400, 100, 100, 50, 200, 0}));  // the last is the shut-down's 65536
  const auto notes = intervals(run);
  ASSERT_EQ(notes.size(), 6u);
  const std::int64_t units[] = {400, 100, 100, 50, 200};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // N units last between N and N + 1 periods of counter 1, plus the few
    // microseconds INTER1 takes to reach its EOI.
    const std::int64_t length = notes[i].end_ns - notes[i].start_ns;
    EXPECT_GE(length, units[i] * kUnitNs);
    EXPECT_LE(length, (units[i] + 1) * kUnitNs + 20'000);
  }
  // Each next note's divisor goes out as soon as the previous note ended.
  EXPECT_LT(notes[1].start_ns - notes[0].end_ns, 20'000);
}

TEST(Tunelab, AWholeNoteLastsOneSecond) {
  const auto run = run_program("tunelab", RunSetup{.keys = "Y\\e"});
  const auto notes = intervals(run);
  ASSERT_GE(notes.size(), 1u);
  const std::int64_t length = notes[0].end_ns - notes[0].start_ns;
  EXPECT_GE(length, 1'000'000'000);
  EXPECT_LE(length, 1'002'520'000);
}

TEST(Tunelab, TheSpeakerFollowsCounterZeroAt440Hz) {
  // "Y" is divisor 4545: 2 MHz / 4545 = 440.04 Hz, two edges a period.
  std::vector<labpc::Speaker::Edge> edges;
  RunSetup setup{.keys = "Y\\e"};
  setup.inspect = [&](labpc::Machine& m) {
    m.speaker.take_edges_until(m.speaker.add_reader(), m.clock.now_ns(), edges);
  };
  const auto run = run_program("tunelab", setup);
  const auto notes = intervals(run);
  ASSERT_GE(notes.size(), 1u);
  std::size_t in_note = 0;
  for (const auto& e : edges) in_note += e.t_ns >= notes[0].start_ns && e.t_ns < notes[0].end_ns;
  const double seconds = static_cast<double>(notes[0].end_ns - notes[0].start_ns) / 1e9;
  EXPECT_NEAR(static_cast<double>(in_note), 2 * 2e6 / 4545 * seconds, 2.0);
}

TEST(Tunelab, FiveAndSevenGiveNotesOf65536Units) {
  const auto run = run_program("tunelab", RunSetup{.keys = "5M\\e"});
  EXPECT_EQ(counts(run, 0x306).front(), 0);
  const auto notes = intervals(run);
  ASSERT_GE(notes.size(), 1u);
  EXPECT_GE(notes[0].end_ns - notes[0].start_ns, 65536 * kUnitNs);
}

TEST(Tunelab, KeysOutsideBothTablesDoNothing) {
  // "0", "9", "@", "e", "~", Enter and F7 (whose scan code 0x41 is the
  // code of "A") enter nothing and change no duration.
  const auto run = run_program("tunelab", RunSetup{.keys = "09@e~\\n{F7}B\\e"});
  EXPECT_EQ(counts(run, 0x304), (Values{17161}));
  EXPECT_EQ(counts(run, 0x306).front(), 400);
}

TEST(Tunelab, HundredNotesArePlayedAndTheHundredAndFirstIsDropped) {
  std::string keys = "3";
  for (int i = 0; i < 101; ++i) {
    const char note = static_cast<char>('A' + i % 36);
    if (note == '\\') keys.push_back('\\');  // \ types a backslash
    keys.push_back(note);
  }
  keys += "\\e";
  const auto run = run_program("tunelab", RunSetup{.keys = keys});
  const Values divisors = counts(run, 0x304);
  ASSERT_EQ(divisors.size(), 100u);
  EXPECT_EQ(divisors.front(), 18182);
  EXPECT_EQ(divisors[35], 2408);
  EXPECT_EQ(divisors[99], 3822);  // the 28th of the third round, a backslash
  EXPECT_EQ(run.result.exit_code, 0);
}

TEST(Tunelab, RequestPendingAtIrqOnLeavesTheFlagCleared) {
  // A previous program left counter 2 at terminal count: OUT high, IRQ10
  // requested and held while masked. IRQ_ON delivers it; the flag is
  // cleared after INITTIMER, so the first note still lasts its 400 units.
  RunSetup setup{.keys = "Y\\e"};
  setup.prepare = [](labpc::Machine& m) {
    m.bus.write(0x307, 0x30);  // counter 2, mode 0
    m.bus.write(0x306, 0x01);
    m.bus.write(0x306, 0x00);
    m.scheduler.run_until(50'000'000);  // counter 1 is not programmed: clock it by hand
    m.bus.write(0x307, 0x54);           // counter 1, mode 2, count 2
    m.bus.write(0x305, 0x02);
    m.scheduler.run_until(60'000'000);
  };
  const auto run = run_program("tunelab", setup);
  // INTER1 ran at IRQ_ON: an EOI pair before INITTIMER's first write.
  const auto eoi = run.trace.find("out b 0x020 0x20");
  const auto inittimer = run.trace.find("out b 0x307 0x74");
  ASSERT_NE(eoi, std::string::npos);
  EXPECT_LT(eoi, inittimer);
  const auto notes = intervals(run);
  ASSERT_GE(notes.size(), 1u);
  EXPECT_GE(notes[0].end_ns - notes[0].start_ns, 400 * kUnitNs);
}

TEST(Tunelab, BreakDuringInputOrPlayUndoesTheHookup) {
  const struct {
    const char* name;
    const char* keys;
    std::size_t notes_started;
  } cases[] = {
      {"Ctrl-C while typing", "AB{CTRL-C}", 0},
      {"Ctrl-Break while typing", "AB{BREAK}", 0},
      {"Ctrl-Break while playing", "AB\\e{WAIT 500 ms}{BREAK}", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_program("tunelab", RunSetup{.until_ns = 20'000'000'000, .keys = c.keys});
    EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(counts(run, 0x304).size(), c.notes_started);
    // Counter 2 quietened, IRQ10 masked again.
    const Values control = run.written(0x307);
    EXPECT_EQ(control.back(), 0xB8);
    EXPECT_EQ(run.written(0xA1).back(), 0x8F);
  }
}

TEST(Tunelab, VectorComesBackBitForBit) {
  labpc::FarPtr before{}, during{}, after{};
  RunSetup setup{.keys = "A\\e"};
  setup.prepare = [&](labpc::Machine& m) {
    before = m.cpu.vector(0x72);
    m.scheduler.set_handler(labpc::Slot::Scenario, [&m, &during] { during = m.cpu.vector(0x72); });
    m.scheduler.schedule_abs(labpc::Slot::Scenario, 10'000'000);
  };
  setup.inspect = [&](labpc::Machine& m) { after = m.cpu.vector(0x72); };
  const auto run = run_program("tunelab", setup);
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_NE(during, before);  // INTER1 was behind the vector meanwhile
  EXPECT_EQ(after, before);
}

}  // namespace
