#include "labpc/frontends/converter_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace labpc {
namespace {

TEST(DacHistory, SpanIsTheLowestAndHighestCodeShownWithinTheInterval) {
  DacHistory history(100);
  history.record(10, 200);
  history.record(20, 0xF050);  // only the low 12 bits are converted: 0x050 = 80
  history.record(30, 300);
  const struct {
    std::int64_t t0, t1;
    std::uint16_t low, high;
  } kCases[] = {
      {0, 10, 100, 100},   // before the first change
      {0, 11, 100, 200},   // the change at 10 is inside
      {10, 20, 200, 200},  // starts with it, ends before the next
      {15, 35, 80, 300},   // 0xF050 converts to 80
      {40, 50, 300, 300},  // held since 30
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.t0 << " to " << c.t1);
    EXPECT_EQ(history.span(c.t0, c.t1), (std::pair<std::uint16_t, std::uint16_t>{c.low, c.high}));
  }
}

TEST(DacHistory, ForgettingKeepsTheWordShownAtTheCut) {
  DacHistory history(0);
  for (std::int64_t t = 0; t < 100; ++t) history.record(t, static_cast<std::uint16_t>(t));
  history.forget_before(50);
  EXPECT_EQ(history.size(), 50u);
  EXPECT_EQ(history.span(40, 45), (std::pair<std::uint16_t, std::uint16_t>{49, 49}));
  EXPECT_EQ(history.span(50, 51), (std::pair<std::uint16_t, std::uint16_t>{50, 50}));
}

TEST(ConverterView, ScopeMarksEveryRowASpanTouchesTopIs4095) {
  const auto rows = scope_rows({{0, 0}, {4095, 4095}, {0, 4095}, {2048, 2048}, {1000, 3000}}, 4, '#');
  // Row of a code: (4095 - code) * 4 / 4096, so 4095 and 3072 are on row
  // 0, 2048 and 3000 on row 1, 1000 and 0 on row 3.
  EXPECT_EQ(rows, (std::vector<std::string>{" ##  ",  //
                                            "  ###",  //
                                            "  # #",  //
                                            "# # #"}));
}

TEST(ConverterView, LinesShowTheDacAndTheInputSignal) {
  Machine machine(MachineConfig{.wiring = Wiring::Converter});
  ConverterView view(machine);
  machine.converter.set_input({.kind = AnalogInput::Kind::Square, .frequency_hz = 10, .amplitude = 1000});
  machine.scheduler.run_until(300'000'000);
  const auto lines = view.lines(80);
  ASSERT_EQ(lines.size(), 2u + 2 * ConverterView::kScopeRows + 1);
  EXPECT_EQ(lines[0].rfind("Converter  DAC    0 (0x0000)  address    0 of 0..0  stopped", 0), 0u) << lines[0];
  EXPECT_NE(lines[1].find("ADC input 3048, square 10 Hz +-1000 around 2048"), std::string::npos) << lines[1];
  for (const auto& line : lines) EXPECT_LE(line.size(), 80u);
  // Two periods of the square wave in the 200 ms: its levels 3048 and 1048
  // fall on rows 1 and 3 of five ((4095 - code) * 5 / 4096), and nothing
  // reaches the top or the bottom row.
  const auto adc_row = [&](int r) {
    return lines[static_cast<std::size_t>(2 + ConverterView::kScopeRows + r)];
  };
  EXPECT_EQ(adc_row(0).find('*'), std::string::npos);
  EXPECT_NE(adc_row(1).find('*'), std::string::npos);
  EXPECT_NE(adc_row(3).find('*'), std::string::npos);
  EXPECT_EQ(adc_row(4).find('*'), std::string::npos);
}

}  // namespace
}  // namespace labpc
