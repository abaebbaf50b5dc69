#include "labpc/frontends/keys.h"

#include <gtest/gtest.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

TEST(Keys, WaitTakesATimeWithItsUnit) {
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
