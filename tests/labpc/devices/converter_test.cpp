#include "labpc/devices/converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "labpc/core/machine.h"

namespace labpc {
namespace {

// The converter as the waveform station's set-up wires it: on the bus at
// 0x308-0x30B, its control lines on port C of the 8255A, counter 0 of the
// 8253 as its output clock and counter 1 as its sampling clock. Accesses go
// straight to the bus (they cost no time); time moves only with at().
struct Board {
  Machine machine{MachineConfig{.wiring = Wiring::Converter}};
  std::vector<std::string> reports;

  Board() {
    machine.diagnostics.set_sink([this](std::string_view line) { reports.emplace_back(line); });
  }

  void at(std::int64_t t_ns) { machine.scheduler.run_until(t_ns); }
  void out(std::uint16_t port, std::uint8_t value) { machine.bus.write(port, value); }
  void out_word(std::uint16_t port, std::uint16_t value) { machine.bus.write_word(port, value); }
  std::uint8_t in(std::uint16_t port) { return machine.bus.read(port); }
  std::uint16_t in_word(std::uint16_t port) { return machine.bus.read_word(port); }

  // A load as WriteDA makes it, with words of our choosing: block start
  // `announced`, the words, block end `last`.
  void load(std::uint16_t announced, const std::vector<std::uint16_t>& words, std::uint16_t last) {
    out(0x303, 0x9A);
    out(0x302, 0x08);
    out(0x302, 0x0A);  // PC1 high
    out_word(0x30A, announced);
    for (const std::uint16_t w : words) out_word(0x308, w);
    out_word(0x30A, last);
    out(0x302, 0x08);  // PC1 low
  }
  // Counter `n` in mode 3 with `count`.
  void clock(unsigned n, std::uint16_t count) {
    out(0x307, static_cast<std::uint8_t>((n << 6) | 0x36));
    out(static_cast<std::uint16_t>(0x304 + n), static_cast<std::uint8_t>(count & 0xFF));
    out(static_cast<std::uint16_t>(0x304 + n), static_cast<std::uint8_t>(count >> 8));
  }
  void start() {
    out(0x302, 0x0C);  // PC2 high
    out(0x303, 0x9B);  // and released
  }
  Converter::State state() const { return machine.converter.snapshot(); }
};

TEST(Converter, BlockFillsTheMemoryFromAddressZeroAndNamesTheLastAddress) {
  Board b;
  b.load(5, {10, 20, 30, 40, 50}, 3);
  const auto s = b.state();
  EXPECT_FALSE(s.loading);
  EXPECT_EQ(s.announced, 5);
  EXPECT_EQ(s.loaded, 5);
  EXPECT_EQ(s.last_address, 3);
  EXPECT_FALSE(s.running);
  const auto memory = b.machine.converter.memory();
  EXPECT_EQ((std::vector<std::uint16_t>(memory.begin(), memory.begin() + 6)),
            (std::vector<std::uint16_t>{10, 20, 30, 40, 50, 0}));
  EXPECT_TRUE(b.reports.empty());
}

TEST(Converter, OutputClockStepsTheDacThroughTheCycleOverAndOver) {
  Board b;
  b.load(5, {10, 20, 30, 40, 50}, 3);  // the cycle is addresses 0-3; 50 is stored, not played
  b.clock(0, 100);                     // 20 kHz: a rising edge every 50 us
  b.start();
  EXPECT_TRUE(b.state().running);
  EXPECT_EQ(b.state().dac, 10);
  EXPECT_EQ(b.in(0x30A) & Converter::kStatusRunning, Converter::kStatusRunning);

  // Released PC2 (mode 0x9B) is a falling edge, which does not stop it.
  std::vector<std::uint16_t> played;
  b.machine.converter.dac().observe([&](const std::uint16_t& v) { played.push_back(v); });
  // The first rising edge of OUT0 comes N + 1 = 101 ticks after the count,
  // at 50.5 us, then one every 50 us: 19 of them by 1 ms.
  b.at(1'000'000);
  const auto s = b.state();
  EXPECT_EQ(s.steps, 19u);
  EXPECT_EQ(s.address, 19 % 4);
  EXPECT_EQ((std::vector<std::uint16_t>(played.begin(), played.begin() + 6)),
            (std::vector<std::uint16_t>{20, 30, 40, 10, 20, 30}));
}

TEST(Converter, NewLoadStopsTheOutputAndHoldsTheDac) {
  Board b;
  b.load(2, {100, 200}, 1);
  b.clock(0, 100);
  b.start();
  b.at(75'000);  // one step: 200
  ASSERT_EQ(b.state().dac, 200);
  b.out(0x303, 0x9A);
  b.out(0x302, 0x0A);  // PC1 high: loading
  b.at(500'000);
  EXPECT_FALSE(b.state().running);
  EXPECT_EQ(b.state().dac, 200);
  EXPECT_EQ(b.state().steps, 1u);
}

TEST(Converter, SamplingClockConvertsTheInputAndReadingTheWordClearsReady) {
  Board b;
  b.machine.converter.set_input({.kind = AnalogInput::Kind::Constant, .offset = 1234});
  EXPECT_EQ(b.in(0x30A) & Converter::kStatusReady, 0);
  b.clock(1, 55);  // 36.4 kHz: a conversion every 27.5 us
  b.at(100'000);
  // The control word sets OUT1 high at once, a rising edge; then the count
  // gives the next 56 ticks after it (28 us) and one every 55 (27.5 us):
  // conversions at 0, 28, 55.5 and 83 us.
  EXPECT_EQ(b.state().conversions, 4u);
  EXPECT_EQ(b.in(0x30A), Converter::kStatusReady);
  EXPECT_TRUE(b.machine.converter.ready().level());
  EXPECT_EQ(b.in_word(0x308), 1234);
  EXPECT_EQ(b.in(0x30A), 0x00);
  EXPECT_FALSE(b.machine.converter.ready().level());
  // The byte halves: the low byte leaves ready set, the high byte clears it.
  b.at(130'000);
  EXPECT_EQ(b.in(0x308), 1234 & 0xFF);
  EXPECT_EQ(b.in(0x30A), Converter::kStatusReady);
  EXPECT_EQ(b.in(0x309), 1234 >> 8);
  EXPECT_EQ(b.in(0x30A), 0x00);
}

TEST(Converter, LoopbackConvertsTheDacsLowTwelveBits) {
  Board b;
  b.load(1, {0xF123}, 0);
  b.clock(0, 100);
  b.start();
  b.clock(1, 55);
  b.at(100'000);
  EXPECT_EQ(b.in_word(0x308), 0x0123);
}

TEST(Converter, SignalsAreRoundedAndHeldWithinTheCodes) {
  using K = AnalogInput::Kind;
  const struct {
    AnalogInput input;
    std::int64_t t_ns;
    std::uint16_t code;
  } kCases[] = {
      {{.kind = K::Constant, .offset = 1000.4}, 0, 1000},
      {{.kind = K::Constant, .offset = 1000.5}, 0, 1001},
      {{.kind = K::Constant, .offset = -20}, 0, 0},
      {{.kind = K::Constant, .offset = 5000}, 0, 4095},
      {{.kind = K::Sine, .frequency_hz = 50, .amplitude = 1000}, 0, 2048},
      {{.kind = K::Sine, .frequency_hz = 50, .amplitude = 1000}, 5'000'000, 3048},   // a quarter period
      {{.kind = K::Sine, .frequency_hz = 50, .amplitude = 1000}, 15'000'000, 1048},  // three quarters
      {{.kind = K::Sine, .frequency_hz = 50, .amplitude = 3000}, 5'000'000, 4095},   // saturates
      {{.kind = K::Square, .frequency_hz = 100, .amplitude = 500}, 0, 2548},
      {{.kind = K::Square, .frequency_hz = 100, .amplitude = 500}, 4'999'999, 2548},
      {{.kind = K::Square, .frequency_hz = 100, .amplitude = 500}, 5'000'000, 1548},
      {{.kind = K::Square, .frequency_hz = 100, .amplitude = 500}, 10'000'000, 2548},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << analog_kind_name(c.input.kind) << " at " << c.t_ns);
    Board b;
    b.machine.converter.set_input(c.input);
    EXPECT_EQ(b.machine.converter.input_at(c.t_ns), c.code);
  }
}

TEST(Converter, NoiseStaysWithinItsAmplitudeAndRepeatsForTheSameSeed) {
  Board b;
  b.machine.converter.set_input({.kind = AnalogInput::Kind::Noise, .amplitude = 100, .seed = 7});
  std::vector<std::uint16_t> first;
  double sum = 0;
  for (std::int64_t t = 0; t < 10'000; ++t) {
    const std::uint16_t v = b.machine.converter.input_at(t * 27'500);
    ASSERT_GE(v, 1948);
    ASSERT_LE(v, 2148);
    first.push_back(v);
    sum += v;
  }
  EXPECT_NEAR(sum / 10'000, 2048, 3);
  std::vector<std::uint16_t> again;
  for (std::int64_t t = 0; t < 10'000; ++t) again.push_back(b.machine.converter.input_at(t * 27'500));
  EXPECT_EQ(first, again);
  b.machine.converter.set_input({.kind = AnalogInput::Kind::Noise, .amplitude = 100, .seed = 8});
  std::vector<std::uint16_t> other;
  for (std::int64_t t = 0; t < 10'000; ++t) other.push_back(b.machine.converter.input_at(t * 27'500));
  EXPECT_NE(first, other);
}

TEST(Converter, WordsOutsideALoadAreIgnoredAndReportedOnce) {
  Board b;
  b.out_word(0x308, 77);      // no load
  b.out_word(0x30A, 0x1001);  // no load
  b.out_word(0x308, 78);
  EXPECT_EQ(b.machine.converter.memory()[0], 0);
  EXPECT_EQ(b.reports,
            (std::vector<std::string>{"converter: data word outside a load block; ignored",
                                      "converter: control word outside a load (PC1 low); ignored"}));
}

TEST(Converter, ShortBlockIsTakenAsWrittenAndReported) {
  Board b;
  b.load(4, {1, 2}, 1);
  EXPECT_EQ(b.state().loaded, 2);
  EXPECT_EQ(b.state().last_address, 1);
  EXPECT_EQ(b.reports, (std::vector<std::string>{"converter: block of 4 words announced, 2 written"}));
}

TEST(Converter, ByteWritesMakeWordsLowByteFirst) {
  Board b;
  b.out(0x303, 0x9A);
  b.out(0x302, 0x02);
  b.out(0x30A, 0x02);
  b.out(0x30B, 0x00);  // block start: 2 words
  b.out(0x308, 0x34);
  b.out(0x309, 0x12);
  b.out(0x308, 0xCD);
  b.out(0x309, 0xAB);
  b.out(0x30A, 0x01);
  b.out(0x30B, 0x00);  // block end: last address 1
  EXPECT_EQ(b.machine.converter.memory()[0], 0x1234);
  EXPECT_EQ(b.machine.converter.memory()[1], 0xABCD);
  EXPECT_EQ(b.state().last_address, 1);
  EXPECT_EQ(b.in(0x30B), 0xFF);
}

TEST(Converter, PortCReadsZeroOnEveryUndrivenLine) {
  Board b;
  EXPECT_EQ(b.in(0x302), 0x00);  // all input after reset
  b.out(0x303, 0x9A);
  b.out(0x302, 0xFF);
  EXPECT_EQ(b.in(0x302), 0x0F);  // the low half's latch, the upper half's pins
}

}  // namespace
}  // namespace labpc
