/*
 * Turns the converter's state into text lines and puts them on the curses screen. An observer
 * records each change of the DAC's word with its virtual time; each call of lines() trims that
 * record to the window and cuts the window into columns. A column is reduced to its lowest and
 * highest code, which scope_rows draws as a vertical bar. The DAC's bars come from the recorded
 * changes, the ADC's from samples of its input. Changes must be recorded in time order, because
 * look-ups search them by bisection.
 */
#include "labpc/frontends/converter_view.h"

#include <curses.h>

#include <algorithm>
#include <cstdio>

namespace labpc {

namespace {

constexpr std::uint16_t kCode = Converter::kCodeMask;
constexpr int kLabelWidth = 11;  // "Converter  " and the scope's labels
// Samples of a scenario signal taken across one scope column.
constexpr int kSamplesPerColumn = 16;

// Dividing by kCode + 1 keeps code 0 inside the scope: with 5 rows, code 4095 gives row 0, 2048
// gives 2047 * 5 / 4096 = 2 and 0 gives 4, where dividing by kCode would give 5, one past the last
// row.
int row_of(std::uint16_t code, int rows) { return (kCode - code) * rows / (kCode + 1); }

std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

std::string describe(const AnalogInput& in) {
  switch (in.kind) {
    case AnalogInput::Kind::Loopback:
      return "the DAC looped back";
    case AnalogInput::Kind::Constant:
      return format("constant %.0f", in.offset);
    case AnalogInput::Kind::Noise:
      return format("noise +-%.0f around %.0f", in.amplitude, in.offset);
    case AnalogInput::Kind::Sine:
    case AnalogInput::Kind::Square:
      return format("%s %g Hz +-%.0f around %.0f", analog_kind_name(in.kind), in.frequency_hz, in.amplitude,
                    in.offset);
  }
  return "";
}

}  // namespace

void DacHistory::record(std::int64_t t_ns, std::uint16_t value) { changes_.emplace_back(t_ns, value); }

// The last change dropped becomes initial_, so a look-up at t_ns still finds the word held then. A
// change at exactly t_ns stays in the list.
void DacHistory::forget_before(std::int64_t t_ns) {
  while (!changes_.empty() && changes_.front().first < t_ns) {
    initial_ = changes_.front().second;
    changes_.pop_front();
  }
}

std::uint16_t DacHistory::value_at(std::int64_t t_ns) const {
  // The last change at or before t_ns.
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), t_ns,
                                      [](std::int64_t t, const auto& change) { return t < change.first; });
  // A change at exactly t_ns counts, and of several at the same time the last recorded wins.
  return after == changes_.begin() ? initial_ : std::prev(after)->second;
}

std::pair<std::uint16_t, std::uint16_t> DacHistory::span(std::int64_t t0_ns, std::int64_t t1_ns) const {
  // Starting from the word already held gives a column without changes its level. With 0 held,
  // 4095 set at 10 and 0 again at 20, span(5, 30) returns 0 and 4095.
  std::uint16_t low = value_at(t0_ns) & kCode;
  std::uint16_t high = low;
  auto it = std::upper_bound(changes_.begin(), changes_.end(), t0_ns,
                             [](std::int64_t t, const auto& change) { return t < change.first; });
  // A change at t1_ns itself is left to the next column, which starts there.
  for (; it != changes_.end() && it->first < t1_ns; ++it) {
    const auto code = static_cast<std::uint16_t>(it->second & kCode);
    low = std::min(low, code);
    high = std::max(high, code);
  }
  return {low, high};
}

std::vector<std::string> scope_rows(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& columns,
                                    int rows, char mark) {
  std::vector<std::string> text(static_cast<std::size_t>(rows), std::string(columns.size(), ' '));
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const auto [low, high] = columns[x];
    // The higher code has the smaller row number, so the loop runs from high down to low. Limiting
    // both to kCode keeps a larger value from giving a negative row.
    for (int r = row_of(std::min<std::uint16_t>(high, kCode), rows);
         r <= row_of(std::min<std::uint16_t>(low, kCode), rows); ++r) {
      text[static_cast<std::size_t>(r)][x] = mark;
    }
  }
  return text;
}

ConverterView::ConverterView(Machine& machine)
    : machine_(machine), history_(machine.converter.snapshot().dac) {
  // The callback captures this, so the view must stay at its address and exist for as long as the
  // DAC can change.
  machine_.converter.dac().observe(
      [this](const std::uint16_t& value) { history_.record(machine_.scheduler.now_ns(), value); });
}

std::vector<std::string> ConverterView::lines(int width) {
  const Converter& converter = machine_.converter;
  const auto s = converter.snapshot();
  const std::int64_t now_ns = machine_.scheduler.now_ns();
  const std::int64_t start_ns = now_ns - kWindowNs;
  history_.forget_before(start_ns);

  std::vector<std::string> out;
  out.push_back(format("Converter  DAC %4u (0x%04X)  address %4u of 0..%u  %s  PC3-PC0 %d%d%d%d",
                       s.dac & kCode, s.dac, s.address, s.last_address,
                       s.loading ? "loading" : (s.running ? "running" : "stopped"),
                       (s.control_lines >> 3) & 1, (s.control_lines >> 2) & 1, (s.control_lines >> 1) & 1,
                       s.control_lines & 1));
  out.push_back(format("           ADC input %4u, %s   last conversion %4u  ready %d  conversions %llu",
                       converter.input_at(now_ns), describe(converter.input()).c_str(), s.adc_data,
                       s.ready ? 1 : 0, static_cast<unsigned long long>(s.conversions)));

  const int columns = std::max(8, std::min(100, width - kLabelWidth - 1));
  // A width of 80 gives 68 columns of 2941176 ns; the 32 ns left over by the division are missing
  // at the newest end.
  const std::int64_t column_ns = kWindowNs / columns;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> dac, adc;
  const bool loopback = converter.input().kind == AnalogInput::Kind::Loopback;
  for (int x = 0; x < columns; ++x) {
    const std::int64_t t0 = start_ns + x * column_ns;
    dac.push_back(history_.span(t0, t0 + column_ns));
    if (loopback) continue;
    std::uint16_t low = kCode, high = 0;
    for (int k = 0; k < kSamplesPerColumn; ++k) {
      // During the first 200 ms of a run the window begins before time 0, so earlier samples read
      // the input at 0.
      const std::uint16_t v =
          converter.input_at(std::max<std::int64_t>(0, t0 + k * column_ns / kSamplesPerColumn));
      low = std::min(low, v);
      high = std::max(high, v);
    }
    adc.emplace_back(low, high);
  }
  const auto dac_rows = scope_rows(dac, kScopeRows, '#');
  for (int r = 0; r < kScopeRows; ++r) {
    const char* label = r == 0 ? "  DAC 4095 " : r == kScopeRows - 1 ? "         0 " : "           ";
    out.push_back(label + dac_rows[static_cast<std::size_t>(r)]);
  }
  if (loopback) {
    out.push_back(format("           the last %lld ms; the ADC input is the DAC's output",
                         static_cast<long long>(kWindowNs / 1'000'000)));
  } else {
    const auto adc_rows = scope_rows(adc, kScopeRows, '*');
    for (int r = 0; r < kScopeRows; ++r) {
      const char* label = r == 0 ? "  ADC 4095 " : r == kScopeRows - 1 ? "         0 " : "           ";
      out.push_back(label + adc_rows[static_cast<std::size_t>(r)]);
    }
    out.push_back(format("           the last %lld ms", static_cast<long long>(kWindowNs / 1'000'000)));
  }
  for (auto& line : out) {
    // The scope keeps at least 8 columns however narrow the view is, so long lines are cut here; a
    // negative width leaves them empty.
    if (static_cast<int>(line.size()) > width) line.resize(static_cast<std::size_t>(std::max(0, width)));
  }
  return out;
}

int ConverterView::draw(int row, int width) {
  // Text starts at screen column 1, which costs one column of the width. The returned row leaves
  // one blank row below the text.
  for (const auto& line : lines(width - 1)) mvprintw(row++, 1, "%s", line.c_str());
  return row + 1;
}

}  // namespace labpc
