#pragma once

// The PC's text screen as the console output builds it: 80 columns, a
// cursor, and the control bytes the BIOS's teletype output obeys. A line
// feed moves the cursor down and keeps its column, a carriage return moves
// it back to column 0, a backspace one column left (not past 0), a bell
// sounds nothing; every other byte is a glyph of code page 437 written at
// the cursor, which wraps to the next line after column 79. Only the last
// rows are kept.

#include <cstdint>
#include <deque>
#include <string>

namespace labpc {

class TextScreen {
 public:
  static constexpr int kColumns = 80;

  explicit TextScreen(std::size_t keep_rows = 200) : keep_rows_(keep_rows) { rows_.emplace_back(); }

  void put(std::uint8_t byte);

  // The rows from the oldest kept to the cursor's, as code page 437 bytes,
  // trailing blanks left out.
  const std::deque<std::string>& rows() const { return rows_; }
  int cursor_column() const { return column_; }

 private:
  void line_feed();

  std::size_t keep_rows_;
  std::deque<std::string> rows_;  // the cursor is on the last one
  int column_ = 0;
};

}  // namespace labpc
