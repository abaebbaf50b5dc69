/*
 * Checks a framebuffer's default size, row-major layout, bounds handling and clearing; each test
 * builds its own frame, so none depends on another.
 */
#include "labpc/graphics/framebuffer.h"

#include <gtest/gtest.h>

namespace labpc {
namespace {

TEST(Framebuffer, DefaultIsVgaSizedAndBlack) {
  const Framebuffer frame;
  EXPECT_EQ(frame.width(), 640);
  EXPECT_EQ(frame.height(), 480);
  ASSERT_EQ(frame.pixels().size(), 640u * 480u);
  for (const std::uint8_t pixel : frame.pixels()) ASSERT_EQ(pixel, 0);
}

TEST(Framebuffer, NegativeSizeIsEmpty) {
  const Framebuffer frame(-5, 10);
  EXPECT_EQ(frame.width(), 0);
  EXPECT_TRUE(frame.pixels().empty());
}

TEST(Framebuffer, PixelsAreRowMajorFromTheTopLeft) {
  // Unequal sides expose swapped coordinates: (4, 2) is the last of 15 bytes, but x and y
  // exchanged would give 4 * 5 + 2 = 22.
  Framebuffer frame(5, 3);
  frame.set_pixel(4, 2, 7);
  frame.set_pixel(1, 1, 9);
  // (x, y) is byte y * 5 + x: 14 and 6.
  EXPECT_EQ(frame.pixels()[14], 7);
  EXPECT_EQ(frame.pixels()[6], 9);
  EXPECT_EQ(frame.pixel(4, 2), 7);
}

TEST(Framebuffer, WritesOffScreenAreDroppedAndReadZero) {
  Framebuffer frame(5, 3);
  // The background 1 differs from the 2 written and the 0 read back, so a stray access shows.
  frame.clear(1);
  // An index check alone would let (5, 0) through as byte 5, which is (0, 1).
  const struct {
    int x, y;
  } kOutside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 3}, {5, 3}, {-1, -1}, {1 << 30, 1}, {1, -(1 << 30)}};
  for (const auto& p : kOutside) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_FALSE(frame.contains(p.x, p.y));
    frame.set_pixel(p.x, p.y, 2);
    EXPECT_EQ(frame.pixel(p.x, p.y), 0);
  }
  for (const std::uint8_t pixel : frame.pixels()) ASSERT_EQ(pixel, 1);
  EXPECT_TRUE(frame.contains(4, 2));
  EXPECT_TRUE(frame.contains(0, 0));
}

TEST(Framebuffer, ClearFillsEveryPixel) {
  Framebuffer frame(3, 2);
  frame.set_pixel(1, 1, 5);
  frame.clear(63);
  for (const std::uint8_t pixel : frame.pixels()) EXPECT_EQ(pixel, 63);
}

}  // namespace
}  // namespace labpc
