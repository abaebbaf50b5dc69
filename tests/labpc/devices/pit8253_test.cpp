#include "labpc/devices/pit8253.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "labpc/core/io_bus.h"

namespace labpc {
namespace {

// The card's 8253 at 0x304-0x307. Counter clock 2 MHz: CLK pulse k falls at
// k x 500 ns. A write at time t is seen after every pulse at or before t,
// so its loading pulse is number t / 500 + 1.
constexpr std::uint16_t kCounter0 = 0x304;
constexpr std::uint16_t kControl = 0x307;
constexpr std::int64_t kTick = kCounterClockPeriodNs;

using Edges = std::vector<std::pair<std::int64_t, bool>>;

struct Board {
  Clock clock;
  Scheduler scheduler{clock};
  Diagnostics diagnostics;
  Pit8253 pit{scheduler, diagnostics};
  IoBus bus;
  std::vector<std::string> reports;
  std::array<Edges, 3> edges;
  // Every OUT edge of every counter in the order they happened.
  std::vector<std::tuple<std::int64_t, unsigned, bool>> log;

  Board() {
    bus.map(kCounter0, 4, pit);
    diagnostics.set_sink([this](std::string_view line) { reports.emplace_back(line); });
    for (unsigned i = 0; i < 3; ++i) {
      pit.out(i).observe([this, i](bool level) {
        edges[i].emplace_back(clock.now_ns(), level);
        log.emplace_back(clock.now_ns(), i, level);
      });
    }
  }

  void at(std::int64_t t_ns) { scheduler.run_until(t_ns); }
  void control(std::uint8_t word) { bus.write(kControl, word); }
  void write(unsigned counter, std::uint8_t byte) {
    bus.write(static_cast<std::uint16_t>(kCounter0 + counter), byte);
  }
  void load(unsigned counter, std::uint16_t count) {
    write(counter, static_cast<std::uint8_t>(count & 0xFF));
    write(counter, static_cast<std::uint8_t>(count >> 8));
  }
  std::uint8_t read(unsigned counter) { return bus.read(static_cast<std::uint16_t>(kCounter0 + counter)); }
  std::uint16_t read_count(unsigned counter) {
    const std::uint8_t low = read(counter);
    const std::uint8_t high = read(counter);
    return static_cast<std::uint16_t>(low | (high << 8));
  }
  bool out(unsigned counter) { return pit.out(counter).level(); }
};

TEST(Pit8253, Mode0OutGoesHighNPlusOneTicksAfterTheWriteAndStaysHigh) {
  struct Case {
    std::uint16_t count;
    std::int64_t write_ns;
    std::int64_t rise_ns;
  };
  const Case kCases[] = {
      {1, 0, 1000},          // load on pulse 1, terminal count on pulse 2
      {5, 0, 3000},          // pulses 1 + 5 = 6
      {5, 1234, 4000},       // last pulse 2; load on 3, terminal count on 3 + 5 = 8
      {5, 1500, 4500},       // pulse 3 comes first; load on 4, terminal count on 9
      {1000, 250, 500'500},  // load on 1, terminal count on 1001
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " written at " << c.write_ns);
    Board b;
    b.control(0x30);  // counter 0, LSB then MSB, mode 0
    EXPECT_FALSE(b.out(0));
    b.at(c.write_ns);
    b.load(0, c.count);
    b.at(c.rise_ns - 1);
    EXPECT_FALSE(b.out(0));
    b.at(c.rise_ns);
    EXPECT_TRUE(b.out(0));
    EXPECT_EQ(b.read_count(0), 0x0000);
    b.at(c.rise_ns + kTick);  // the counter wraps on
    EXPECT_EQ(b.read_count(0), 0xFFFF);
    b.at(c.rise_ns + 3 * 65536 * kTick);  // three wraps later: no second edge
    EXPECT_TRUE(b.out(0));
    EXPECT_EQ(b.edges[0], (Edges{{c.rise_ns, true}}));
    EXPECT_EQ(b.scheduler.when_ns(Slot::Pit0), kNever);
  }
}

TEST(Pit8253, Mode0LowByteMidCountSetsOutLowAndStopsCounting) {
  Board b;
  b.control(0x30);
  b.load(0, 10);  // load on pulse 1, terminal count on pulse 11 = 5500 ns
  b.at(10'000);   // pulse 20: CE has wrapped 9 times past 0 -> 0xFFF7
  EXPECT_TRUE(b.out(0));
  b.write(0, 0x05);  // LSB of a new count: OUT low at once, counting stops
  EXPECT_FALSE(b.out(0));
  EXPECT_EQ(b.read_count(0), 0xFFF7);
  b.at(50'000);
  EXPECT_EQ(b.read_count(0), 0xFFF7);
  b.write(0, 0x00);  // MSB at pulse 100: load on 101, terminal count on 106
  b.at(52'999);
  EXPECT_FALSE(b.out(0));
  b.at(60'000);
  EXPECT_EQ(b.edges[0], (Edges{{5'500, true}, {10'000, false}, {53'000, true}}));

  // Before terminal count the LSB freezes the count just the same.
  Board c;
  c.control(0x30);
  c.load(0, 100);  // load on pulse 1
  c.at(20'000);    // pulse 40: 100 - 39 = 61
  c.write(0, 0x07);
  c.at(30'000);
  EXPECT_EQ(c.read_count(0), 61);
  EXPECT_FALSE(c.out(0));
  EXPECT_TRUE(c.edges[0].empty());
}

TEST(Pit8253, Mode0NewSingleByteCountWhileCountingRestarts) {
  Board b;
  b.control(0x10);  // counter 0, LSB only, mode 0
  b.write(0, 100);  // terminal count would be pulse 101
  b.at(10'000);     // pulse 20
  b.write(0, 5);    // load on 21, terminal count on 26
  b.at(100'000);
  EXPECT_EQ(b.edges[0], (Edges{{13'000, true}}));
}

TEST(Pit8253, CountZeroIsTheFullRange) {
  struct Case {
    const char* what;
    std::uint8_t control;
    std::uint16_t count;
    std::int64_t first_edge_ns;  // the first edge after time 0
    bool level;
  };
  const Case kCases[] = {
      // Terminal count on pulse 1 + 65536.
      {"mode 0 binary", 0x30, 0x0000, 65'537 * kTick, true},
      // BCD: 0 counts 10000; terminal count on pulse 10001.
      {"mode 0 BCD", 0x31, 0x0000, 10'001 * kTick, true},
      {"mode 0 BCD 100", 0x31, 0x0100, 101 * kTick, true},
      // CE reaches 1 on pulse 1 + 65535.
      {"mode 2 binary", 0x34, 0x0000, 65'536 * kTick, false},
      // High for 32768 pulses after the load.
      {"mode 3 binary", 0x36, 0x0000, 32'769 * kTick, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.control(c.control);
    b.load(0, c.count);
    b.at(c.first_edge_ns - 1);
    b.at(c.first_edge_ns);
    ASSERT_FALSE(b.edges[0].empty());
    EXPECT_EQ(b.edges[0].back(), std::make_pair(c.first_edge_ns, c.level));
    const auto after_zero =
        std::count_if(b.edges[0].begin(), b.edges[0].end(), [](const auto& e) { return e.first > 0; });
    EXPECT_EQ(after_zero, 1);
  }
}

TEST(Pit8253, BcdCountsInDecades) {
  Board b;
  b.control(0x31);    // counter 0, LSB then MSB, mode 0, BCD
  b.load(0, 0x0100);  // 100: load on pulse 1
  b.at(1000);         // pulse 2
  EXPECT_EQ(b.read_count(0), 0x0099);
  b.at(50'000);  // pulse 100: 100 - 99 = 1
  EXPECT_EQ(b.read_count(0), 0x0001);
  b.at(51'000);  // terminal count on 101, then wraps to 9999
  EXPECT_EQ(b.read_count(0), 0x9999);
  EXPECT_TRUE(b.reports.empty());
}

TEST(Pit8253, Mode2PeriodOneTickLowAndNewCountAtNextReload) {
  Board b;
  b.control(0x34);  // counter 0, LSB then MSB, mode 2: OUT high
  b.load(0, 4);     // load on pulse 1; CE 4, 3, 2, 1 (low on pulse 4), reload on 5
  b.at(3000);       // pulse 6, in the second period
  b.load(0, 6);     // waits for the reload on pulse 9
  EXPECT_TRUE(b.pit.snapshot().counter[0].null_count);
  b.at(4500);
  EXPECT_FALSE(b.pit.snapshot().counter[0].null_count);
  b.at(10'500);
  // Period 4: low on 4 and 8, high on 5 and 9. Then period 6 from pulse 9:
  // low on 9 + 5 = 14 and 20, high on 15 and 21.
  EXPECT_EQ(b.edges[0], (Edges{{0, true},
                               {2000, false},
                               {2500, true},
                               {4000, false},
                               {4500, true},
                               {7000, false},
                               {7500, true},
                               {10'000, false},
                               {10'500, true}}));
}

TEST(Pit8253, Mode3HighForHalfTheCountRoundedUpAndFirstRiseNPlusOneAfterTheWrite) {
  struct Case {
    std::uint16_t count;
    Edges edges;  // after the control word's rise at 0
  };
  const Case kCases[] = {
      // Load on pulse 1; high 2, low 1: fall on 3, rise on 4 = N + 1.
      {3, {{1500, false}, {2000, true}, {3000, false}, {3500, true}}},
      // High 3, low 2: fall on 4, rise on 6, fall on 9, rise on 11.
      {5, {{2000, false}, {3000, true}, {4500, false}, {5500, true}}},
      // High 3, low 3: fall on 4, rise on 7, fall on 10, rise on 13.
      {6, {{2000, false}, {3500, true}, {5000, false}, {6500, true}}},
      // 440 Hz: high 2273, low 2272: fall on 2274, rise on 4546, fall on
      // 6819, rise on 9091.
      {4545, {{1'137'000, false}, {2'273'000, true}, {3'409'500, false}, {4'545'500, true}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count);
    Board b;
    b.control(0x36);  // counter 0, LSB then MSB, mode 3
    b.load(0, c.count);
    b.at(c.edges.back().first);
    Edges expected{{0, true}};
    expected.insert(expected.end(), c.edges.begin(), c.edges.end());
    EXPECT_EQ(b.edges[0], expected);
    EXPECT_EQ(c.edges[1].first - c.edges[0].first, c.count / 2 * kTick);        // low
    EXPECT_EQ(c.edges[2].first - c.edges[1].first, (c.count + 1) / 2 * kTick);  // high
  }
}

TEST(Pit8253, Mode3CountsByTwoAndTakesANewCountAtTheEndOfTheHalfCycle) {
  {
    SCOPED_TRACE("new count in the low half");
    Board b;
    b.control(0x36);
    b.load(0, 6);  // CE 6 on pulse 1, 4 on 2, 2 on 3; fall on 4, rise on 7
    b.at(1000);
    EXPECT_EQ(b.read_count(0), 4);
    b.at(2500);     // pulse 5, low half
    b.load(0, 10);  // from the rise on 7: high 5 (fall on 12), low 5 (rise on 17)
    b.at(8500);
    EXPECT_EQ(b.edges[0], (Edges{{0, true}, {2000, false}, {3500, true}, {6000, false}, {8500, true}}));
  }
  {
    SCOPED_TRACE("new count in the high half");
    Board b;
    b.control(0x36);
    b.load(0, 6);  // fall on 4, rise on 7, fall on 10
    b.at(4000);    // pulse 8, high half
    b.load(0, 4);  // from the fall on 10: low 2 (rise on 12), high 2 (fall on 14), ...
    b.at(8000);
    EXPECT_EQ(b.edges[0], (Edges{{0, true},
                                 {2000, false},
                                 {3500, true},
                                 {5000, false},
                                 {6000, true},
                                 {7000, false},
                                 {8000, true}}));
  }
}

TEST(Pit8253, Mode4StrobesNPlusOneAfterTheWriteAndFirstByteHasNoEffect) {
  {
    SCOPED_TRACE("first count");
    Board b;
    b.control(0x38);  // counter 0, LSB then MSB, mode 4: OUT high
    b.at(1000);
    b.write(0, 0x03);  // LSB: no effect
    b.at(10'000);      // pulse 20
    EXPECT_EQ(b.edges[0], (Edges{{0, true}}));
    b.write(0, 0x00);                  // MSB: load on 21, CE 0 on 24 (strobe), high on 25
    b.at(10'000 + 3 * 65536 * kTick);  // the counter wraps on with no further strobe
    EXPECT_EQ(b.edges[0], (Edges{{0, true}, {12'000, false}, {12'500, true}}));
  }
  {
    SCOPED_TRACE("a new count while counting");
    Board b;
    b.control(0x38);
    b.load(0, 10);     // strobe due on pulse 11
    b.at(2000);        // pulse 4
    b.write(0, 0x05);  // LSB: the old count runs on
    b.at(3000);        // pulse 6: 10 - 5
    EXPECT_EQ(b.read_count(0), 5);
    b.at(4000);        // pulse 8
    b.write(0, 0x00);  // MSB: 5 loads on 9, strobe on 14
    b.at(20'000);
    EXPECT_EQ(b.edges[0], (Edges{{0, true}, {7000, false}, {7500, true}}));
  }
}

TEST(Pit8253, ControlWordSetsOutAtOnce) {
  struct Case {
    std::uint8_t mode_bits;  // M2 M1 M0
    std::uint8_t mode;       // as the chip reads them
  };
  const Case kCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 2}, {7, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode bits " << int{c.mode_bits});
    Board b;
    const bool level = c.mode != 0;
    b.control(level ? 0x30 : 0x34);  // first the other level: mode 0 low, mode 2 high
    b.load(0, 3);
    b.at(1234);  // between two pulses, and before mode 2's first low pulse
    b.control(static_cast<std::uint8_t>(0x30 | (c.mode_bits << 1)));
    EXPECT_EQ(b.out(0), level);
    ASSERT_FALSE(b.edges[0].empty());
    EXPECT_EQ(b.edges[0].back(), std::make_pair(std::int64_t{1234}, level));
    const Pit8253::Counter counter = b.pit.snapshot().counter[0];
    EXPECT_EQ(counter.mode, c.mode);
    EXPECT_EQ(counter.phase, Pit8253::Phase::Idle);
    EXPECT_TRUE(counter.null_count);
    // Modes 1 and 5 wait for a GATE edge that never comes on this card.
    EXPECT_EQ(b.reports.size(), (c.mode == 1 || c.mode == 5) ? 1u : 0u);
    b.load(0, 3);
    b.at(100'000);
    if (c.mode == 1 || c.mode == 5) {
      EXPECT_EQ(b.edges[0].back().first, 1234);
    }
  }
}

TEST(Pit8253, CounterLatchFreezesTheRead) {
  Board b;
  b.control(0x34);  // mode 2
  b.load(0, 1000);  // load on pulse 1
  b.at(5000);       // pulse 10: 1000 - 9 = 991
  b.control(0x00);  // latch counter 0
  b.at(6000);
  b.control(0x00);  // ignored: the first latch is not read yet
  b.at(20'000);     // pulse 40: 1000 - 39 = 961
  EXPECT_EQ(b.read_count(0), 991);
  EXPECT_EQ(b.read_count(0), 961);  // the latch is spent: live again

  Board m;
  m.control(0x24);   // MSB only, mode 2
  m.write(0, 0x12);  // count 0x1200 = 4608, load on pulse 1
  m.at(5000);        // pulse 10: 4599 = 0x11F7
  m.control(0x00);
  m.at(600'000);  // pulse 1200: 4608 - 1199 = 3409 = 0x0D51
  EXPECT_EQ(m.read(0), 0x11);
  EXPECT_EQ(m.read(0), 0x0D);
}

TEST(Pit8253, ReadsAndWritesKeepTheirOwnFlipFlops) {
  Board b;
  b.control(0x30);
  b.load(0, 0x1234);  // load on pulse 1
  b.at(1000);         // pulse 2: 0x1233
  b.control(0x00);
  EXPECT_EQ(b.read(0), 0x33);  // LSB of OL
  b.write(0, 0x00);            // LSB of a new count: counting stops
  EXPECT_EQ(b.read(0), 0x12);  // MSB of OL: the write did not turn the read flip-flop
  b.write(0, 0x01);            // MSB: 0x0100 loads on pulse 3
  b.at(1500);
  EXPECT_EQ(b.read_count(0), 0x0100);
  EXPECT_EQ(b.read(kControl - kCounter0), 0xFF);  // the control register is write only
}

TEST(Pit8253, Counter2ClockedByCounter1LastsBetweenNAndNPlusOnePeriods) {
  // Counter 1 in mode 2 with ZAEHLER written at 0: load on pulse 1, CE
  // reaches 1 on pulse ZAEHLER, so OUT1 falls at k x P, P = ZAEHLER x 500 ns,
  // k >= 1. Counter 2 in mode 0 loads on the first fall after its count is
  // written and rises N falls later.
  struct Case {
    std::uint16_t zaehler;
    std::uint16_t count;
    std::int64_t write_ns;
    std::int64_t interval_ns;  // from the write to OUT2's rise
  };
  const Case kCases[] = {
      // P = 2.5 ms. Written at the fall at 10 ms: loads at 12.5, rises at 212.5 ms.
      {5000, 80, 10'000'000, 202'500'000},
      // Just before the fall at 12.5 ms: loads at once, rises at 212.5 ms.
      {5000, 80, 12'499'999, 200'000'001},
      {5000, 80, 11'250'000, 201'250'000},
      {5000, 400, 1'000'000, 1'001'500'000},  // loads at 2.5 ms, rises at 1002.5 ms
      // P = 0.5 ms: 400 units take 200 to 200.5 ms.
      {1000, 400, 3'300'000, 200'200'000},  // loads at 3.5 ms, rises at 203.5 ms
      {1000, 400, 3'000'000, 200'500'000},
      {20000, 10, 15'000'000, 105'000'000},  // P = 10 ms: loads at 20, rises at 120 ms
      // Count 0: 65536 periods of 1 us, loaded at 2 us.
      {2, 0, 1250, 65'536'750},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "ZAEHLER " << c.zaehler << ", N " << c.count << ", written at "
                                    << c.write_ns);
    Board b;
    b.control(0x74);  // counter 1, LSB then MSB, mode 2
    b.load(1, c.zaehler);
    b.control(0xB0);  // counter 2, LSB then MSB, mode 0
    b.at(c.write_ns);
    b.load(2, c.count);
    const std::int64_t rise_ns = c.write_ns + c.interval_ns;
    b.at(rise_ns - 1);
    EXPECT_FALSE(b.out(2));
    b.at(rise_ns);
    EXPECT_TRUE(b.out(2));
    const std::int64_t period_ns = std::int64_t{c.zaehler} * kTick;
    const std::int64_t units = c.count == 0 ? 65536 : c.count;
    EXPECT_GT(c.interval_ns, units * period_ns);
    EXPECT_LE(c.interval_ns, (units + 1) * period_ns);
    // The real edge order: OUT1 falls, and that pulse brings OUT2 up.
    ASSERT_GE(b.log.size(), 2u);
    EXPECT_EQ(b.log.back(), std::make_tuple(rise_ns, 2u, true));
    EXPECT_EQ(b.log[b.log.size() - 2], std::make_tuple(rise_ns, 1u, false));
    EXPECT_EQ(b.scheduler.when_ns(Slot::Pit2), kNever);  // counter 2 needs no events of its own
  }
}

TEST(Pit8253, Counter2CountsCounter1FallsAndSnapshotShowsIt) {
  Board b;
  b.control(0x74);
  b.load(1, 5000);  // OUT1 falls every 2.5 ms from 2.5 ms
  b.control(0xB0);
  b.at(11'250'000);
  b.load(2, 80);
  b.at(20'000'000);  // falls at 12.5 (load), 15, 17.5, 20: 80 - 3
  EXPECT_EQ(b.pit.snapshot().counter[2].counting_element, 77);
  b.at(20'000'100);
  EXPECT_EQ(b.read_count(2), 77);
  // Counter 1 meanwhile: pulse 40000 is the fall at 20 ms (CE 1), reloaded
  // on 40001 (CE 5000); at 20.0001 ms that is still pulse 40000.
  EXPECT_EQ(b.read_count(1), 1);
}

TEST(Pit8253, Counter2OnCounter1InMode3) {
  Board b;
  b.control(0x74);
  b.load(1, 2);     // OUT1 falls at k x 1 us
  b.control(0xB6);  // counter 2, LSB then MSB, mode 3
  b.load(2, 4);     // loads at the fall at 1 us; toggles every 2 falls
  b.at(9000);
  EXPECT_EQ(b.edges[2], (Edges{{0, true}, {3000, false}, {5000, true}, {7000, false}, {9000, true}}));
}

TEST(Pit8253, ClockSourceIsBoardWiring) {
  Board b;
  EXPECT_EQ(b.pit.clock_source(2), Pit8253::ClockSource::Counter1Out);
  b.pit.set_clock_source(2, Pit8253::ClockSource::Clock2MHz);
  b.control(0xB0);  // counter 2, mode 0
  b.load(2, 5);     // load on pulse 1, terminal count on 6
  EXPECT_EQ(b.scheduler.when_ns(Slot::Pit2), 3000);
  b.at(3000);
  EXPECT_EQ(b.edges[2], (Edges{{3000, true}}));
}

TEST(Pit8253, AnAccessAfterTheClockMovedOnAloneCatchesUp) {
  Board b;
  b.control(0x36);
  b.load(0, 4);                   // fall on 3, rise on 5, fall on 7, rise on 9
  b.clock.set_ns(4000);           // pulse 8, with no event fired
  EXPECT_EQ(b.read_count(0), 2);  // the low half began on 7 with CE 4
  EXPECT_FALSE(b.out(0));
  // The edges passed are given at the access, in order.
  EXPECT_EQ(b.edges[0], (Edges{{0, true}, {4000, false}, {4000, true}, {4000, false}}));
  b.at(4500);  // the stale event only reschedules; the rise on 9 comes on time
  EXPECT_EQ(b.edges[0].back(), std::make_pair(std::int64_t{4500}, true));
  EXPECT_EQ(b.edges[0].size(), 5u);
}

TEST(Pit8253, Mode3At440HzCostsTwoEventsPerPeriod) {
  Board b;
  b.control(0x36);
  b.load(0, 4545);  // 2 MHz / 4545 = 440.04 Hz
  int events = 0;
  while (b.scheduler.next_ns() <= 1'000'000'000) {
    b.at(b.scheduler.next_ns());
    ++events;
  }
  // Falls at 1'137'000 + k x 2'272'500 and rises at 2'273'000 + k x 2'272'500
  // ns: 440 of each in the first second.
  EXPECT_EQ(events, 880);
  EXPECT_EQ(b.edges[0].size(), 881u);  // and the control word's rise at 0
  EXPECT_EQ(b.scheduler.when_ns(Slot::Pit1), kNever);
  EXPECT_EQ(b.scheduler.when_ns(Slot::Pit2), kNever);
}

TEST(Pit8253, SnapshotHasNoSideEffects) {
  Board b;
  b.control(0x34);
  b.load(0, 1000);
  b.at(5000);  // pulse 10: 991
  EXPECT_EQ(b.pit.snapshot().counter[0].counting_element, 991);
  b.control(0x00);
  b.at(6000);
  const Pit8253::Counter before = b.pit.snapshot().counter[0];
  const Pit8253::Counter again = b.pit.snapshot().counter[0];
  EXPECT_EQ(before.latched_bytes, 2);
  EXPECT_EQ(again.latched_bytes, 2);
  EXPECT_EQ(before.counting_element, 989);  // pulse 12
  EXPECT_EQ(b.read_count(0), 991);
  EXPECT_EQ(b.pit.snapshot().counter[0].latched_bytes, 0);
}

TEST(Pit8253, ReadBackAndIllegalCountsAreReportedOnce) {
  Board b;
  b.control(0x36);
  b.load(0, 100);
  const Pit8253::State before = b.pit.snapshot();
  b.control(0xC2);  // read-back: illegal on the 8253
  b.control(0xC2);
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_NE(b.reports[0].find("read-back"), std::string::npos);
  const Pit8253::State after = b.pit.snapshot();
  EXPECT_EQ(after.counter[0].mode, before.counter[0].mode);
  EXPECT_EQ(after.counter[0].phase, before.counter[0].phase);
  EXPECT_EQ(after.counter[0].count_register, before.counter[0].count_register);

  // Count 1 in mode 2 is illegal: reported, and run as 2.
  Board c;
  c.control(0x34);
  c.load(0, 1);
  c.load(0, 1);
  EXPECT_EQ(c.reports.size(), 1u);
  c.at(2000);  // load on 1, low on 2, high on 3, low on 4
  EXPECT_EQ(c.edges[0], (Edges{{0, true}, {1000, false}, {1500, true}, {2000, false}}));
}

}  // namespace
}  // namespace labpc
