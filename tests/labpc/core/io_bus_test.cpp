/*
 * Checks how the bus hands port accesses to mapped devices: by offset from the mapped base, with a
 * word split into two bytes unless a word handler is mapped at that port. The fake devices log
 * their byte accesses, so a test can see which path a word took.
 */
#include "labpc/core/io_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace labpc {
namespace {

struct Recorder {
  std::vector<std::pair<unsigned, int>> log;  // offset, value (-1 = read)
  std::uint8_t read(unsigned offset) {
    log.emplace_back(offset, -1);
    // The answer depends on the offset, so a value read back shows which register was reached: the
    // word at 0x302 joins 0x12 and 0x13 into 0x1312.
    return static_cast<std::uint8_t>(0x10 + offset);
  }
  void write(unsigned offset, std::uint8_t value) { log.emplace_back(offset, value); }
};

struct WordDevice : Recorder {
  std::uint16_t last_word = 0;
  std::uint16_t read_word(unsigned) { return 0xBEEF; }
  void write_word(unsigned, std::uint16_t value) { last_word = value; }
};

TEST(IoBus, UnclaimedPortReadsFFAndIgnoresWrites) {
  IoBus bus;
  EXPECT_EQ(bus.read(0x310), 0xFF);
  bus.write(0x310, 0x12);
  EXPECT_EQ(bus.read_word(0x310), 0xFFFF);
  EXPECT_FALSE(bus.claimed(0x310));
}

TEST(IoBus, RoutesByOffsetAndSplitsWordsLowByteFirst) {
  IoBus bus;
  Recorder r;
  bus.map(0x300, 4, r);
  EXPECT_EQ(bus.read(0x302), 0x12);
  bus.write_word(0x300, 0xA55A);
  EXPECT_EQ(bus.read_word(0x302), 0x1312);
  const std::vector<std::pair<unsigned, int>> expected{{2, -1}, {0, 0x5A}, {1, 0xA5}, {2, -1}, {3, -1}};
  EXPECT_EQ(r.log, expected);
}

TEST(IoBus, WordHandlerTakesTheWholeWord) {
  IoBus bus;
  WordDevice d;
  bus.map(0x308, 4, d);
  bus.map_word(0x308, d);
  bus.write_word(0x308, 0x1001);
  EXPECT_EQ(d.last_word, 0x1001);
  EXPECT_EQ(bus.read_word(0x308), 0xBEEF);
  // An empty log proves that neither word access was also passed on as bytes.
  EXPECT_TRUE(d.log.empty());
  bus.write_word(0x30A, 0x0FFF);  // no word handler there: split
  EXPECT_EQ(d.log.size(), 2u);
}

}  // namespace
}  // namespace labpc
