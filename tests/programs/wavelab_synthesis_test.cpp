#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "labpc/core/machine.h"
#include "wavelab/wavelab.h"

namespace wavelab {
namespace {

using Buffer = std::array<std::int16_t, 4098>;

// Marks entries 4096 and 4097 and fills the rest with a value no waveform
// has, so that what an operation leaves alone shows.
Wavelab marked_station() {
  Wavelab station;
  station.werte.fill(-1);
  station.werte[4096] = 0x1234;
  station.werte[4097] = 0x5678;
  return station;
}

void expect_waveform_only(const Wavelab& station) {
  for (int i = 0; i < 4096; ++i) ASSERT_NE(station.werte[i], -1) << "entry " << i << " not written";
  EXPECT_EQ(station.werte[4096], 0x1234);
  EXPECT_EQ(station.werte[4097], 0x5678);
}

TEST(Wavelab, StartsWithAnEmptyBufferOf4096Samples) {
  const Wavelab station;
  EXPECT_EQ(station.werte, Buffer{});
  EXPECT_EQ(station.maxwert, 4096);
}

TEST(Wavelab, SinusGivesTheSamplesOfTwoPeriods) {
  Wavelab station = marked_station();
  station.sinus();
  expect_waveform_only(station);
  struct Case {
    int i;
    std::int16_t value;
  };
  // Entry 2048 is 2047: the sine of the double nearest 2π is a tiny
  // negative number, 2048 - 5e-13 keeps below 2048 in extended precision,
  // and truncation takes it down.
  const Case cases[] = {{0, 2048}, {1, 2054},    {512, 4095},  {1024, 2048},
                        {1536, 0}, {2048, 2047}, {3072, 2048}, {4095, 2041}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.i);
    EXPECT_EQ(station.werte[c.i], c.value);
  }
  int full_scale = 0;
  int zero = 0;
  for (int i = 0; i < 4096; ++i) {
    full_scale += station.werte[i] == 4095;
    zero += station.werte[i] == 0;
  }
  EXPECT_EQ(full_scale, 30);
  EXPECT_EQ(zero, 30);
}

TEST(Wavelab, RechteckIsHighWhereTheSineIsAboveZero) {
  Wavelab station = marked_station();
  station.rechteck();
  expect_waveform_only(station);
  // Entries 1024 and 3072 are high: the sines of the doubles nearest π and
  // 3π are tiny positive numbers. Entry 2048 is low: that of 2π is negative.
  struct Range {
    int first;
    int last;
    std::int16_t value;
  };
  const Range ranges[] = {{0, 0, 0}, {1, 1024, 4095}, {1025, 2048, 0}, {2049, 3072, 4095}, {3073, 4095, 0}};
  for (const Range& r : ranges) {
    for (int i = r.first; i <= r.last; ++i) ASSERT_EQ(station.werte[i], r.value) << "entry " << i;
  }
}

// The four values as zufall draws them from a seed, worked out here with
// the generator of the C example written out again.
struct Draw {
  float amp1, freq1, amp2, freq2;
};

Draw draw_for_seed(std::uint16_t seed) {
  std::uint32_t next = seed;
  auto draw = [&next](std::int32_t n) {
    next = next * 1103515245u + 12345u;
    return static_cast<std::int32_t>((next >> 16) & 0x7FFF) * n / 32768;
  };
  Draw d{};
  d.amp1 = static_cast<float>((draw(19) + 1) / 20.0L);
  d.freq1 = static_cast<float>(draw(9) + 1);
  d.amp2 = static_cast<float>((draw(9) + 1) / 30.0L);
  d.freq2 = static_cast<float>((draw(9) + 1) * 3);
  return d;
}

TEST(Wavelab, ZufallSeedsFromTheCalendarAndMixesItsFourDraws) {
  const std::int64_t starts[] = {
      labpc::Runtime::kDefaultCalendarStartS, 0, 1, 0x7FFF, 0x1'0000'FFFF, 1'700'000'123};
  for (const std::int64_t start : starts) {
    SCOPED_TRACE(start);
    labpc::Machine machine;
    labpc::MachineBinding binding(machine);
    machine.runtime.set_calendar_start(start);
    Wavelab station = marked_station();
    station.zufall();
    expect_waveform_only(station);

    const Draw d = draw_for_seed(static_cast<std::uint16_t>(start));
    Wavelab expected = marked_station();
    expected.zufallskurve(d.amp1, d.freq1, d.amp2, d.freq2);
    EXPECT_EQ(station.werte, expected.werte);

    EXPECT_EQ(station.werte[0], 2048);
    for (int i = 0; i < 4096; ++i) {
      ASSERT_GE(station.werte[i], 768) << "entry " << i;
      ASSERT_LE(station.werte[i], 3327) << "entry " << i;
    }
  }
}

TEST(Wavelab, ZufallRepeatsItsCurveWithinOneSecond) {
  labpc::Machine machine;
  labpc::MachineBinding binding(machine);
  Wavelab station;
  station.zufall();
  const Buffer first = station.werte;
  machine.cpu.charge(900'000'000);
  station.zufall();
  EXPECT_EQ(station.werte, first);
  machine.cpu.charge(200'000'000);  // into the next second: a new seed
  station.zufall();
  EXPECT_NE(station.werte, first);
}

TEST(Wavelab, ZufallskurveRoundsItsTermsToFloatAndSumsThemInExtendedPrecision) {
  // The amplitudes as zufall forms them: the quotient in extended
  // precision, rounded to float.
  auto amp1 = [](int n) { return static_cast<float>(n / 20.0L); };
  auto amp2 = [](int n) { return static_cast<float>(n / 30.0L); };
  struct Case {
    const char* why;
    float amp1, freq1, amp2, freq2;
    int i;
    std::int16_t value;
  };
  const Case cases[] = {
      // Both sines lie within 2e-15 of zero here and the two terms sum to
      // about -5e-14: extended precision keeps 2048 - 1.2e-14 below 2048,
      // where plain double would round it up to 2048.
      {"amp1 0.7, freq1 1, amp2 2/30, freq2 12", amp1(14), 1, amp2(2), 12, 2048, 2047},
      // The second sine is -1: as a float, kurve2 = -(0.2666667 * 4095) is
      // exactly -1092, so the sample is exactly 2048 - 273. Unrounded it
      // would be 1774.99999.
      {"kurve2 rounded to float", amp1(1), 2, amp2(8), 3, 1024, 1775},
      // Here kurve2 is 1092 and kurve1 a tiny negative number: the sum is
      // 2321 - 4e-14, below 2321 in extended precision only.
      {"sum in extended precision", amp1(1), 4, amp2(8), 3, 3072, 2320},
      // The sines are -1 and +1: as floats the terms are -409.5 and 409.5
      // and cancel exactly; 0.1f * 4095 unrounded is 409.500006.
      {"kurve1 rounded to float", amp1(2), 1, amp2(3), 3, 3072, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Wavelab station = marked_station();
    station.zufallskurve(c.amp1, c.freq1, c.amp2, c.freq2);
    expect_waveform_only(station);
    EXPECT_EQ(station.werte[0], 2048);
    EXPECT_EQ(station.werte[c.i], c.value);
  }
}

}  // namespace
}  // namespace wavelab
