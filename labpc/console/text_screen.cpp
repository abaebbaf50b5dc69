/*
 * Applies each output byte to the last row at the cursor column, dropping the oldest row when
 * there are too many.
 */
#include "labpc/console/text_screen.h"

namespace labpc {

void TextScreen::line_feed() {
  rows_.emplace_back();
  if (rows_.size() > keep_rows_) rows_.pop_front();
}

void TextScreen::put(std::uint8_t byte) {
  switch (byte) {
    case '\n':
      line_feed();
      return;
    case '\r':
      column_ = 0;
      return;
    case '\b':
      if (column_ > 0) --column_;
      return;
    case 0x07:  // bell
      return;
    default:
      break;
  }
  std::string& row = rows_.back();
  // Rows are only as long as their text, so writing at column 8 of a new row first fills columns 0
  // to 7 with blanks.
  if (row.size() <= static_cast<std::size_t>(column_)) row.resize(static_cast<std::size_t>(column_) + 1, ' ');
  row[static_cast<std::size_t>(column_)] = static_cast<char>(byte);
  if (++column_ == kColumns) {
    column_ = 0;
    line_feed();
  }
}

}  // namespace labpc
