/*
 * Feeds byte strings to a text screen and compares the rows it ends up with, covering control
 * bytes, the wrap at 80 columns and the limit on rows kept.
 */
#include "labpc/console/text_screen.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace labpc {
namespace {

// The rows are copied out because the screen is gone when this returns.
std::vector<std::string> rows_after(std::string_view bytes, std::size_t keep = 200) {
  TextScreen screen(keep);
  for (const char c : bytes) screen.put(static_cast<std::uint8_t>(c));
  return {screen.rows().begin(), screen.rows().end()};
}

// In the backspace case the first two find nothing to their left; the third moves onto the b,
// which c then replaces.
TEST(TextScreen, ControlBytesMoveTheCursorAsTheBiosDoes) {
  const struct {
    const char* name;
    std::string_view bytes;
    std::vector<std::string> rows;
  } cases[] = {
      {"a bare line feed keeps the column", "Fehler\nTaste", {"Fehler", "      Taste"}},
      {"line feed then carriage return", "Hallo!\n\r", {"Hallo!", ""}},
      {"carriage return overwrites", "abcd\rxy", {"xycd"}},
      {"backspace stops at column 0", "\b\bab\bc", {"ac"}},
      {"a bell shows nothing", "a\ab", {"ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rows_after(c.bytes), c.rows);
  }
}

// With room for two rows, the four lines written leave only the newest two.
TEST(TextScreen, WrapsAfterEightyColumnsAndKeepsTheLastRows) {
  EXPECT_EQ(rows_after(std::string(81, 'x')), (std::vector<std::string>{std::string(80, 'x'), "x"}));
  EXPECT_EQ(rows_after("1\r\n2\r\n3\r\n4", 2), (std::vector<std::string>{"3", "4"}));
}

}  // namespace
}  // namespace labpc
