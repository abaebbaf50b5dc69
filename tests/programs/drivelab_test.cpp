#include "drivelab/drivelab.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "labpc/core/machine.h"
#include "tests/support/program_run.h"

namespace {

using labpc::testing::Access;
using labpc::testing::ProgramRun;
using labpc::testing::run_program;
using labpc::testing::RunSetup;

constexpr std::array<std::int16_t, 16> kSinus{127, 176, 217, 244, 254, 244, 217, 176,
                                              127, 78,  37,  10,  0,   10,  37,  78};
constexpr std::array<std::int16_t, 16> kCosinus{254, 244, 217, 176, 127, 78,  37,  10,
                                                0,   10,  37,  78,  127, 176, 217, 244};

const std::string kMenu = "s Starten, w Schrittweite, z Zeitkonstante, e Ende\r\n";

ProgramRun drive(std::string_view keys, std::string_view scenario = {}) {
  RunSetup setup;
  setup.keys = keys;
  setup.scenario = scenario;
  setup.until_ns = 60'000'000'000;
  return run_program("drivelab", setup);
}

// The addresses the runs present: port A writes with the control lines at
// 1, 0, 0, from the start of each run to its end.
std::vector<std::vector<std::uint16_t>> run_addresses(const ProgramRun& run) {
  std::vector<std::vector<std::uint16_t>> runs;
  bool in_run = false;
  for (const Access& a : run.accesses) {
    if (!a.is_out) continue;
    if (a.port == 0x301) {
      in_run = (a.value & 0x08) == 0;
      if (in_run) runs.emplace_back();
    } else if (a.port == 0x300 && in_run) {
      EXPECT_EQ(a.value & 0xE0, 0x80) << "an address bit reached the control lines: " << a.value;
      runs.back().push_back(static_cast<std::uint16_t>(a.value & 0x1F));
    }
  }
  return runs;
}

std::vector<std::uint16_t> first(const std::vector<std::uint16_t>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

bool same_access(const Access& a, bool is_out, std::uint16_t port, std::uint16_t value) {
  return a.is_out == is_out && a.port == port && a.value == value && !a.is_word;
}

TEST(Drivelab, PhaseTablesEntryForEntry) {
  labpc::Machine machine;
  labpc::MachineBinding binding(machine);
  drivelab::Drivelab program;
  program.sinuscosinus();
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(program.sinuswerte[i], kSinus[i % 16]);
    EXPECT_EQ(program.cosinuswerte[i], kCosinus[i % 16]);
    EXPECT_NE(program.sinuswerte[i], 255);
  }
}

// Start-up (inittimer, initports, initinter, loadram) and shut-down
// (resetports, resetinter), access by access, around the load.
TEST(Drivelab, StartUpAndShutDownInTheirOrder) {
  const auto run = drive("e");
  std::vector<std::tuple<bool, std::uint16_t, std::uint16_t>> outside_load;
  for (std::size_t i = 0; i < run.accesses.size(); ++i) {
    const auto& a = run.accesses[i];
    // The load: every write to port A or B after initports' write of port B.
    const bool load = a.is_out && (a.port == 0x300 || a.port == 0x301) && i > 2;
    if (!load) outside_load.emplace_back(a.is_out, a.port, a.value);
  }
  const std::vector<std::tuple<bool, std::uint16_t, std::uint16_t>> expected{
      {true, 0x307, 0xB6},  // inittimer: counter 2, mode 3, no count
      {true, 0x303, 0x89},
      {true, 0x301, 0x08},  // initports
      {false, 0xA1, 0x8F},
      {true, 0xA1, 0x83},  // initinter: IRQ10 and IRQ11 unmasked
      // The control word set counter 2's OUT high at once: that edge has
      // waited at the controller, and interruptmotor takes it now.
      {true, 0x20, 0x20},
      {true, 0xA0, 0x20},
      // ... the load ...
      {true, 0x303, 0x9B},  // resetports
      {false, 0xA1, 0x83},
      {true, 0xA1, 0x8F},  // resetinter
  };
  EXPECT_EQ(outside_load, expected);
}

// The 642 writes of the load, in order, from the tables and the two
// control sequences; the worked examples among them.
TEST(Drivelab, LoadWritesThe642BytesOfItsSequence) {
  const auto run = drive("e");
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;  // (port A, port B)
  std::vector<Access> ab;
  for (const auto& a : run.accesses) {
    if (a.is_out && (a.port == 0x300 || a.port == 0x301)) ab.push_back(a);
  }
  // initports' 0x08 to port B, then the load, then nothing until the end.
  ASSERT_EQ(ab.size(), 1u + 642u);
  EXPECT_TRUE(same_access(ab[0], true, 0x301, 0x08));
  for (std::size_t k = 1; k < ab.size(); k += 2) {
    ASSERT_EQ(ab[k].port, 0x300);
    ASSERT_EQ(ab[k + 1].port, 0x301);
    pairs.emplace_back(ab[k].value, ab[k + 1].value);
  }
  const std::uint8_t takt[2][5] = {{0xE0, 0x80, 0xC0, 0x40, 0xC0}, {0xE0, 0x80, 0xA0, 0x20, 0xA0}};
  std::vector<std::pair<std::uint16_t, std::uint16_t>> expected;
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 32; ++i) {
      const int v = (t == 0 ? kSinus : kCosinus)[i % 16];
      for (int j = 0; j < 5; ++j) {
        if (j < 3) {
          expected.emplace_back(i | takt[t][j], 0x08);
        } else {
          expected.emplace_back((v & 0x1F) | takt[t][j], (v >> 5) | 0x08);
        }
      }
    }
  }
  expected.emplace_back(0xE0, 0x08);
  EXPECT_EQ(pairs, expected);

  const struct {
    const char* entry;
    std::size_t first_pair;
    std::array<std::pair<std::uint16_t, std::uint16_t>, 5> pairs;
  } worked[] = {
      {"sine 0", 0, {{{0xE0, 0x08}, {0x80, 0x08}, {0xC0, 0x08}, {0x5F, 0x0B}, {0xDF, 0x0B}}}},
      {"sine 1", 5, {{{0xE1, 0x08}, {0x81, 0x08}, {0xC1, 0x08}, {0x50, 0x0D}, {0xD0, 0x0D}}}},
      {"cosine 0", 160, {{{0xE0, 0x08}, {0x80, 0x08}, {0xA0, 0x08}, {0x3E, 0x0F}, {0xBE, 0x0F}}}},
      {"cosine 31", 315, {{{0xFF, 0x08}, {0x9F, 0x08}, {0xBF, 0x08}, {0x34, 0x0F}, {0xB4, 0x0F}}}},
  };
  ASSERT_EQ(pairs.size(), 321u);
  for (const auto& w : worked) {
    SCOPED_TRACE(w.entry);
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(pairs[w.first_pair + j], w.pairs[j]);
  }
  EXPECT_EQ(pairs.back(), (std::pair<std::uint16_t, std::uint16_t>{0xE0, 0x08}));
  EXPECT_EQ(run.result.exit_code, 0);
}

TEST(Drivelab, CardMemoryHoldsExactlyTheTablesAfterTheLoad) {
  std::vector<std::string> reports;
  labpc::CardMemory::State memory;
  RunSetup setup;
  setup.keys = "e";
  setup.prepare = [&](labpc::Machine& m) {
    m.diagnostics.set_sink([&](std::string_view line) { reports.emplace_back(line); });
  };
  setup.inspect = [&](labpc::Machine& m) { memory = m.card_memory.snapshot(); };
  run_program("drivelab", setup);
  for (int i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(memory.table[labpc::CardMemory::Sine][i], kSinus[i % 16]);
    EXPECT_EQ(memory.table[labpc::CardMemory::Cosine][i], kCosinus[i % 16]);
  }
  EXPECT_EQ(memory.writes, 64u);  // each entry once, nothing else
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST(Drivelab, RunPresentsItsAddresses) {
  const struct {
    const char* step;
    std::vector<std::uint16_t> addresses;  // from the run's start on
  } cases[] = {
      {"0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"5", {0, 0, 5, 10, 15, 20, 25, 30, 3, 8}},
      {"-1", {0, 0, 31, 30, 29, 28, 27, 26, 25, 24}},
      {"16", {0, 0, 16, 0, 16, 0, 16, 0, 16, 0}},
      {"32", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"-32", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Outside -32 to 32 the width is reduced modulo 32 first: 40 steps
      // as 8, -100 as -4, 32767 as 31, -32768 as 0.
      {"40", {0, 0, 8, 16, 24, 0, 8, 16, 24, 0}},
      {"-100", {0, 0, 28, 24, 20, 16, 12, 8, 4, 0}},
      {"32767", {0, 0, 31, 30, 29, 28, 27, 26, 25, 24}},
      {"-32768", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    // zeit 0: a tick every 65536 x 500 ns = 32.8 ms.
    const auto run = drive("w" + std::string(c.step) + "\\ns{WAIT 400ms}\\ee");
    const auto runs = run_addresses(run);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_GE(runs[0].size(), 10u);
    EXPECT_EQ(first(runs[0], 10), c.addresses);
    EXPECT_EQ(run.result.exit_code, 0);
  }
}

// Addresses 0 and 16 hold equal values in both tables: stepping by 16
// leaves the phase outputs, and the motor, where the run's start put them.
TEST(Drivelab, StepSixteenLeavesThePhasesAsTheyAre) {
  std::vector<labpc::CardMemory::Phases> phases;
  std::int64_t periods = -1;
  RunSetup setup;
  setup.keys = "w16\\ns{WAIT 300ms}\\ee";
  setup.prepare = [&](labpc::Machine& m) {
    m.card_memory.phases().observe([&](const labpc::CardMemory::Phases& p) { phases.push_back(p); });
  };
  setup.inspect = [&](labpc::Machine& m) { periods = m.motor.snapshot().periods; };
  const auto run = run_program("drivelab", setup);
  const auto runs = run_addresses(run);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GE(runs[0].size(), 10u);                                     // ticks came, alternating 0 and 16
  const std::vector<labpc::CardMemory::Phases> expected{{127, 254}};  // the run's start, from power-on 0
  EXPECT_EQ(phases, expected);
  // From power-on (0, 0) at 225 degrees forward to address 0, just below
  // 360: still within the first period.
  EXPECT_EQ(periods, 0);
}

// A light pulse in the menu is taken (the handler stores 11 and ends the
// interrupt) and does nothing else; the next run starts as always.
TEST(Drivelab, LightPulseBeforeARunOnlyEndsItsInterrupt) {
  const auto run = drive({}, R"(
[[event]]
at = "100 ms"
light = true
[[event]]
at = "300 ms"
keys = 'w1\ns{WAIT 100ms}\ee'
)");
  std::vector<Access> around;
  for (const auto& a : run.accesses) {
    if (a.t_ns > 100'000'000 && a.t_ns < 200'000'000) around.push_back(a);
  }
  ASSERT_EQ(around.size(), 2u);
  EXPECT_TRUE(same_access(around[0], true, 0x20, 0x20));
  EXPECT_TRUE(same_access(around[1], true, 0xA0, 0x20));
  const auto runs = run_addresses(run);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(first(runs[0], 4), (std::vector<std::uint16_t>{0, 0, 1, 2}));
}

TEST(Drivelab, TimeConstantGoesToCounterTwoAsTwoBytes) {
  const struct {
    const char* zeit;
    std::uint16_t low;
    std::uint16_t high;
  } cases[] = {
      {"1000", 0xE8, 0x03},
      {"0", 0x00, 0x00},      // 65536 counts
      {"-1", 0xFF, 0xFF},     // 65535 counts
      {"40000", 0x40, 0x9C},  // stored as -25536, counted as 40000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zeit);
    const auto run = drive("z" + std::string(c.zeit) + "\\ns{WAIT 50ms}\\ee");
    const auto& a = run.accesses;
    std::size_t k = 0;
    while (k < a.size() && !(a[k].is_out && a[k].port == 0x306)) ++k;
    ASSERT_LT(k + 1, a.size());
    EXPECT_TRUE(same_access(a[k - 1], true, 0x307, 0xB6));
    EXPECT_TRUE(same_access(a[k], true, 0x306, c.low));
    EXPECT_TRUE(same_access(a[k + 1], true, 0x306, c.high));
    EXPECT_EQ(run.written(0x306).size(), 2u);
  }
}

// The vectors the system put into the table before the program started.
struct Vectors {
  labpc::FarPtr v72, v73, v1b;
  static Vectors of(labpc::Machine& m) {
    return {m.cpu.vector(0x72), m.cpu.vector(0x73), m.cpu.vector(0x1B)};
  }
  friend bool operator==(const Vectors&, const Vectors&) = default;
};

TEST(Drivelab, EscBeforeTheFirstTickEndsTheRunWithTheFullTearDown) {
  Vectors before{};
  Vectors after{};
  RunSetup setup;
  // Keys already waiting when the program starts, so the ESC comes long
  // before the first tick (32.8 ms with zeit 0).
  setup.prepare = [&](labpc::Machine& m) {
    before = Vectors::of(m);
    m.bios_keyboard.push({'s', 0x1F});
    m.bios_keyboard.push({0x1B, 0x01});
    m.bios_keyboard.push({'e', 0x12});
  };
  setup.inspect = [&](labpc::Machine& m) { after = Vectors::of(m); };
  const auto run = run_program("drivelab", setup);
  const auto& a = run.accesses;
  std::size_t k = 0;
  while (k < a.size() && !(a[k].is_out && a[k].port == 0x306)) ++k;
  ASSERT_GE(k, 1u);
  const struct {
    bool is_out;
    std::uint16_t port;
    std::uint16_t value;
  } expected[] = {
      {true, 0x307, 0xB6},
      {true, 0x306, 0x00},
      {true, 0x306, 0x00},
      {false, 0xA1, 0x83},
      {true, 0xA1, 0x83},  // IRQ10 and IRQ11 unmasked
      {false, 0x301, 0x08},
      {true, 0x301, 0x00},
      {true, 0x300, 0x80},
      // ESC: the run's end
      {false, 0x301, 0x00},
      {true, 0x301, 0x08},
      {true, 0x300, 0xE0},
      {false, 0xA1, 0x83},
      {true, 0xA1, 0x8F},
      // "e": resetports, resetinter
      {true, 0x303, 0x9B},
      {false, 0xA1, 0x8F},
      {true, 0xA1, 0x8F},
  };
  ASSERT_EQ(a.size() - (k - 1), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(same_access(a[k - 1 + i], expected[i].is_out, expected[i].port, expected[i].value))
        << std::hex << a[k - 1 + i].port << " " << a[k - 1 + i].value;
  }
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(run.console, kMenu + kMenu);
}

// A light pulse that comes after a tick and before the run's next pass
// replaces the 10 by 11: that tick brings no step.
TEST(Drivelab, LightInterruptReplacesAPendingTick) {
  const std::string keys = "w1\\nz1000\\ns{WAIT 20ms}\\ee";
  std::vector<std::int64_t> ticks;
  RunSetup setup;
  setup.keys = keys;
  setup.prepare = [&](labpc::Machine& m) {
    m.pit.out(2).observe([&](const bool& level) {
      if (level) ticks.push_back(m.scheduler.now_ns());
    });
  };
  const auto plain = run_program("drivelab", setup);
  const auto plain_runs = run_addresses(plain);
  ASSERT_EQ(plain_runs.size(), 1u);
  // The first edge is inittimer's control word (OUT goes high at once in
  // mode 3), before the run; the run's ticks follow 500 us apart.
  ASSERT_GT(ticks.size(), 12u);
  const std::int64_t fifth_tick = ticks[5];
  const std::string scenario =
      "[[event]]\nat = \"" + std::to_string(fifth_tick + 500) + " ns\"\nlight = true\n";
  const auto lit = drive(keys, scenario);
  const auto lit_runs = run_addresses(lit);
  ASSERT_EQ(lit_runs.size(), 1u);
  // One step fewer, and the address goes on from where it stood.
  ASSERT_EQ(lit_runs[0].size() + 1, plain_runs[0].size());
  const std::vector<std::uint16_t> expected(plain_runs[0].begin(), plain_runs[0].end() - 1);
  EXPECT_EQ(lit_runs[0], expected);
  // The lost step shows as a gap of two periods between two writes.
  std::vector<std::int64_t> writes;
  bool in_run = false;
  for (const auto& a : lit.accesses) {
    if (a.is_out && a.port == 0x301) in_run = (a.value & 0x08) == 0;
    if (in_run && a.is_out && a.port == 0x300) writes.push_back(a.t_ns);
  }
  int gaps = 0;
  for (std::size_t i = 1; i < writes.size(); ++i) gaps += writes[i] - writes[i - 1] > 750'000 ? 1 : 0;
  EXPECT_EQ(gaps, 1);
}

TEST(Drivelab, OnlyTheFourLowerCaseLettersAct) {
  for (const char* key : {"S", "W", "Z", "E", "x", "1", " ", "{F1}"}) {
    SCOPED_TRACE(key);
    const auto run = drive(std::string(key) + "e");
    // F1 comes as two codes, 0 and its scan code, each a key of its own.
    const int keys = std::string(key) == "{F1}" ? 2 : 1;
    std::string expected = kMenu;
    for (int i = 0; i < keys; ++i) expected += kMenu;
    EXPECT_EQ(run.console, expected);
    EXPECT_TRUE(run.written(0x306).empty());
    EXPECT_EQ(run.result.exit_code, 0);
  }
}

TEST(Drivelab, PromptShowsTheValueBeforeTheNewOne) {
  const auto run = drive("w-3\\nw7\\ne");
  EXPECT_EQ(run.console, kMenu + "Schrittweite ist 0. Neuer Wert:-3\r\n" + kMenu +
                             "Schrittweite ist -3. Neuer Wert:7\r\n" + kMenu);
}

TEST(Drivelab, WhatFollowsTheNumberStaysForTheNextPrompt) {
  const auto run = drive("w12 34\\nzs{WAIT 100ms}\\ee");
  // "z" takes 34 at once; the "s" after it is a menu key, not input.
  EXPECT_EQ(run.console, kMenu + "Schrittweite ist 0. Neuer Wert:12 34\r\n" + kMenu +
                             "Zeitkonstante ist 0. Neuer Wert:" + kMenu + kMenu);
  EXPECT_EQ(run.written(0x306), (std::vector<std::uint16_t>{34, 0}));
  const auto runs = run_addresses(run);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(first(runs[0], 5), (std::vector<std::uint16_t>{0, 0, 12, 24, 4}));
}

TEST(Drivelab, LargeValuesKeepTheirLowSixteenBits) {
  const auto run = drive("w40000\\nw1\\ne");
  EXPECT_EQ(run.console, kMenu + "Schrittweite ist 0. Neuer Wert:40000\r\n" + kMenu +
                             "Schrittweite ist -25536. Neuer Wert:1\r\n" + kMenu);
}

TEST(Drivelab, TextThatIsNotANumberLeavesTheValueAndIsDropped) {
  // "abc" leaves 5, and its line is gone: the next prompt reads a new line.
  const auto dropped = drive("w5\\nwabc\\nw7\\nwe");
  EXPECT_EQ(dropped.console, kMenu + "Schrittweite ist 0. Neuer Wert:5\r\n" + kMenu +
                                 "Schrittweite ist 5. Neuer Wert:abc\r\n" + kMenu +
                                 "Schrittweite ist 5. Neuer Wert:7\r\n" + kMenu +
                                 "Schrittweite ist 7. Neuer Wert:e");
  EXPECT_EQ(dropped.result.end, labpc::RunResult::End::TimeLimit);  // the last prompt waits
  // After a number the rest of the line stays; when it is not a number the
  // next prompt drops it without waiting, and "e" is a menu key again.
  const auto pending = drive("w12abc\\nwe");
  EXPECT_EQ(pending.console, kMenu + "Schrittweite ist 0. Neuer Wert:12abc\r\n" + kMenu +
                                 "Schrittweite ist 12. Neuer Wert:" + kMenu);
  EXPECT_EQ(pending.result.exit_code, 0);
}

TEST(Drivelab, LineInputEditsWithBackspace) {
  const auto run = drive("w12\\b\\b-4\\nw\\n\\n9\\ne");
  // Enter on an empty line is white space: the prompt goes on reading.
  EXPECT_EQ(run.console, kMenu + "Schrittweite ist 0. Neuer Wert:12\b \b\b \b-4\r\n" + kMenu +
                             "Schrittweite ist -4. Neuer Wert:\r\n\r\n9\r\n" + kMenu);
}

// After a run counter 2 keeps counting, so the menu's wait for a key never
// runs out of events; with no key left to come, and no --until limit, it is
// a deadlock all the same.
TEST(Drivelab, MenuWaitWithNoKeyToComeIsADeadlock) {
  RunSetup setup;
  setup.keys = "s{WAIT 50ms}\\e";
  setup.until_ns = labpc::kNever;  // a time limit would end the wait instead
  const auto run = run_program("drivelab", setup);
  EXPECT_EQ(run.result.end, labpc::RunResult::End::Deadlock);
  EXPECT_EQ(run.console, kMenu + kMenu);
}

// A step clock faster than the handler can end its interrupts leaves the
// program no time at all, as on the real PC: reported, and the run goes on
// (deterministically) until its limit. A little slower, the run steps.
TEST(Drivelab, StepClockFasterThanItsHandlerStarvesTheProgram) {
  const struct {
    const char* zeit;
    bool starved;
  } cases[] = {{"4", true}, {"8", true}, {"10", false}, {"100", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zeit);
    std::vector<std::string> reports;
    const std::string keys = "z" + std::string(c.zeit) + "\\ns{WAIT 100ms}\\ee";
    RunSetup setup;
    setup.keys = keys;
    setup.until_ns = 5'000'000'000;
    setup.prepare = [&](labpc::Machine& m) {
      m.diagnostics.set_sink([&](std::string_view line) { reports.emplace_back(line); });
    };
    const auto run = run_program("drivelab", setup);
    const bool reported =
        !reports.empty() && reports[0].find("faster than their handlers end") != std::string::npos;
    EXPECT_EQ(reported, c.starved);
    EXPECT_EQ(run.result.end, c.starved ? labpc::RunResult::End::TimeLimit : labpc::RunResult::End::Exit);
    if (!c.starved) {
      const auto runs = run_addresses(run);
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_GT(runs[0].size(), 100u);
    }
  }
}

TEST(Drivelab, AfterARunTheCardRestsAndTheNextRunStartsAtAddressZero) {
  const auto run = drive("w1\\ns{WAIT 100ms}\\es{WAIT 100ms}\\ee");
  const auto runs = run_addresses(run);
  ASSERT_EQ(runs.size(), 2u);
  for (const auto& r : runs) {
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(first(r, 4), (std::vector<std::uint16_t>{0, 0, 1, 2}));
  }
  // Between the runs: port A 0xE0, port B 0x08, IRQ10 and IRQ11 masked.
  std::size_t second_start = 0;
  int starts = 0;
  for (std::size_t i = 0; i < run.accesses.size(); ++i) {
    const auto& a = run.accesses[i];
    if (a.is_out && a.port == 0x307 && ++starts == 3) second_start = i;  // inittimer, run 1, run 2
  }
  ASSERT_GT(second_start, 0u);
  std::uint16_t last_a = 0, last_b = 0, last_mask = 0;
  for (std::size_t i = 0; i < second_start; ++i) {
    const auto& a = run.accesses[i];
    if (!a.is_out) continue;
    if (a.port == 0x300) last_a = a.value;
    if (a.port == 0x301) last_b = a.value;
    if (a.port == 0xA1) last_mask = a.value;
  }
  EXPECT_EQ(last_a, 0xE0);
  EXPECT_EQ(last_b & 0x08, 0x08);
  EXPECT_EQ(last_mask & 0x0C, 0x0C);
  // Keys typed during a run other than ESC do not reach the menu.
  const auto typed = drive("s{WAIT 50ms}w\\ee");
  EXPECT_EQ(typed.console, kMenu + kMenu);
  EXPECT_EQ(typed.result.exit_code, 0);
}

// 10,000 steps of one entry turn the field by 10,000 / 16 periods, and the
// rotor with it, exactly; the light barrier sees every whole revolution.
TEST(Drivelab, MotorFollowsTenThousandStepsExactly) {
  struct Seen {
    labpc::Motor::State motor;
    std::int64_t t_ns;
  };
  std::vector<Seen> seen;
  std::uint64_t light_interrupts = 0;
  RunSetup setup;
  setup.keys = "w1\\nz1000\\ns";
  setup.until_ns = 6'700'000'000;
  setup.prepare = [&](labpc::Machine& m) {
    m.card_memory.phases().observe([&](const labpc::CardMemory::Phases&) {
      seen.push_back({m.motor.snapshot(), m.scheduler.now_ns()});
    });
    m.motor.light().observe([&](const bool& level) { light_interrupts += level ? 1 : 0; });
  };
  const auto run = run_program("drivelab", setup);
  EXPECT_EQ(run.result.end, labpc::RunResult::End::TimeLimit);
  // The first change is the run's start at address 0 (the load left the
  // outputs at their power-on 0); then one change a tick from the second on.
  ASSERT_GT(seen.size(), 10'001u);
  const auto& start = seen[0].motor;
  const auto& end = seen[10'000].motor;
  EXPECT_EQ(start.sine, 127);
  EXPECT_EQ(start.cosine, 254);
  EXPECT_EQ(end.sine, 127);
  EXPECT_EQ(end.cosine, 254);
  EXPECT_EQ(end.periods - start.periods, 10'000 / 16);
  EXPECT_EQ(end.steps - start.steps, 10'000u);
  EXPECT_DOUBLE_EQ(end.position_periods() - start.position_periods(), 625.0);
  // No tick lost on the way: from the change at tick 2 to the one at tick
  // 10,001 lie 9,999 periods of 500 us, not one more.
  EXPECT_NEAR(static_cast<double>(seen[10'000].t_ns - seen[1].t_ns), 9'999 * 500'000.0, 250'000.0);
  // From just below 1 period to just below 626: the barrier at 50, 100, ...
  // 600 periods.
  EXPECT_EQ(end.light_pulses, 12u);
  EXPECT_EQ(end.revolutions(), 12);
  EXPECT_EQ(light_interrupts, 12u);
}

TEST(Drivelab, BreakKeyEndsThroughTheTearDown) {
  const struct {
    const char* keys;
    const char* console_end;
  } cases[] = {
      {"{BREAK}", "Ende\r\n"},                 // at the menu
      {"{CTRL-C}", "Ende\r\n"},                // read by the menu as the code 3
      {"s{WAIT 100ms}{BREAK}", "Ende\r\n"},    // during a run
      {"s{WAIT 100ms}{CTRL-C}", "Ende\r\n"},   // read by the run
      {"w12{CTRL-C}", "Neuer Wert:12^C\r\n"},  // typed into a value: DOS calls INT 23h
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Vectors before{};
    Vectors after{};
    RunSetup setup;
    setup.keys = c.keys;
    setup.until_ns = 10'000'000'000;
    setup.prepare = [&](labpc::Machine& m) { before = Vectors::of(m); };
    setup.inspect = [&](labpc::Machine& m) { after = Vectors::of(m); };
    const auto run = run_program("drivelab", setup);
    EXPECT_EQ(run.result.end, labpc::RunResult::End::Exit);
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_EQ(after, before);
    const auto& a = run.accesses;
    ASSERT_GE(a.size(), 3u);
    EXPECT_TRUE(same_access(a[a.size() - 3], true, 0x303, 0x9B));
    EXPECT_TRUE(same_access(a[a.size() - 1], true, 0xA1, 0x8F));
    const std::string end = c.console_end;
    ASSERT_GE(run.console.size(), end.size());
    EXPECT_EQ(run.console.substr(run.console.size() - end.size()), end);
  }
}

}  // namespace
