#pragma once

// The converter's part of the front panel: the DAC's word and address, the
// ADC's input and last conversion, and both as a small scope over the last
// 200 ms of virtual time. The scope logic is plain code, the drawing the
// panel's (curses).

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "labpc/core/machine.h"

namespace labpc {

// Where the DAC's word changed, kept for as long as a scope looks back.
class DacHistory {
 public:
  explicit DacHistory(std::uint16_t initial = 0) : initial_(initial) {}

  void record(std::int64_t t_ns, std::uint16_t value);
  // Forgets the changes before t_ns, keeping what the word was at t_ns.
  void forget_before(std::int64_t t_ns);
  // The lowest and highest code (low 12 bits) the DAC showed within
  // [t0_ns, t1_ns).
  std::pair<std::uint16_t, std::uint16_t> span(std::int64_t t0_ns, std::int64_t t1_ns) const;
  std::size_t size() const { return changes_.size(); }

 private:
  std::uint16_t value_at(std::int64_t t_ns) const;
  std::uint16_t initial_;  // the word before the first change kept
  std::deque<std::pair<std::int64_t, std::uint16_t>> changes_;
};

// A scope of `rows` text rows, one column per (lowest, highest) code pair:
// each column marks every row its span touches, code 4095 at the top row
// and 0 at the bottom.
std::vector<std::string> scope_rows(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& columns,
                                    int rows, char mark);

class ConverterView {
 public:
  static constexpr std::int64_t kWindowNs = 200'000'000;
  static constexpr int kScopeRows = 5;

  explicit ConverterView(Machine& machine);
  ConverterView(const ConverterView&) = delete;
  ConverterView& operator=(const ConverterView&) = delete;

  // The text lines of the view, at most `width` columns wide.
  std::vector<std::string> lines(int width);

  // Draws the lines from `row` on; returns the first row below them.
  int draw(int row, int width);

 private:
  Machine& machine_;
  DacHistory history_;
};

}  // namespace labpc
