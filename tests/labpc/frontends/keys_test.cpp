/*
 * Checks how parse_keys turns a text notation into a list of items, each a keystroke or a wait.
 * Plain characters stand for themselves, backslash escapes and names in braces for the rest, and
 * the names work in upper or lower case. Malformed text throws an Error whose message tells the
 * user what is wrong.
 */
#include "labpc/frontends/keys.h"

#include <gtest/gtest.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

TEST(Keys, NotationGivesTheKeysAUserWouldPress) {
  // After C++ unescaping the parser sees single backslashes before e and n and a pair at the end,
  // which yields one backslash as the eighth item.
  const auto items = parse_keys("a\\e\\n{F7}{ctrl-c}{WAIT 500 ms}{Break}\\\\");
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].key.character, 'a');
  EXPECT_EQ(items[1].key.character, 0x1B);
  EXPECT_EQ(items[2].key.character, 0x0D);
  EXPECT_EQ(items[3].key.character, 0);  // F7: no character code
  // Function keys count up from F1 at 0x3B, so F7 is 0x3B + 6.
  EXPECT_EQ(items[3].key.scan, 0x41);
  EXPECT_EQ(items[4].key.character, 3);
  EXPECT_EQ(items[5].wait_ns, 500'000'000);
  EXPECT_TRUE(items[6].key.ctrl_break);
  EXPECT_EQ(items[7].key.character, '\\');
}

TEST(Keys, MistakesNameTheProblemAndWhere) {
  // Positions count from 1: in the first text the backslash is the third character.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"ab\\q", "at 3: unknown escape \\q"}, {"ab\\", "at 3: a lone \\ at the end"},
      {"{F13}", "at 1: unknown key {F13}"},  {"x{ESC", "at 2: { without }"},
      {"{WAIT}", "WAIT needs a time"},       {"{WAIT soon}", "WAIT needs a time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_keys(c.text);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Keys, WaitTakesATimeWithItsUnit) {
  // The space before the unit is optional, and a number without a unit means seconds, so 1.5 gives
  // 1,500,000,000 ns.
  const struct {
    const char* text;
    std::int64_t wait_ns;
  } cases[] = {
      {"{WAIT 500 ms}", 500'000'000}, {"{WAIT 10ms}", 10'000'000}, {"{wait 2s}", 2'000'000'000},
      {"{WAIT 1.5}", 1'500'000'000},  {"{Wait 20 US}", 20'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto items = parse_keys(c.text);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].wait_ns, c.wait_ns);
  }
  EXPECT_THROW(parse_keys("{WAIT soon}"), Error);
  EXPECT_THROW(parse_keys("{WAIT 0 ms}"), Error);
}

TEST(Keys, CharactersEscapesAndNamedKeys) {
  const auto items = parse_keys("w-3\\n\\e{F1}{CTRL-C}");
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].key.character, 'w');
  EXPECT_EQ(items[1].key.character, '-');
  EXPECT_EQ(items[3].key.character, 0x0D);
  EXPECT_EQ(items[4].key.character, 0x1B);
  EXPECT_EQ(items[5].key.character, 0);
  EXPECT_EQ(items[5].key.scan, 0x3B);
  EXPECT_EQ(items[6].key.character, 0x03);
}

}  // namespace
}  // namespace labpc
