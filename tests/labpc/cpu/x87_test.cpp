#include "platform/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace labpc {
namespace {

// The doubles nearest π and 2π, as a program's constant gives them.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

std::uint16_t control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

TEST(X87, SineOfTheDoublesNearestPiAndTwoPiIsTheCoprocessorsOwn) {
  // FSIN reduces its argument with the coprocessor's 66-bit π, so the sine
  // of kPi comes out as π66 - kPi = 0x8.d3p-56 (1.22461e-16), just above 0,
  // where a library sine gives the exact 1.22465e-16. Twice kPi gives twice
  // that, negative.
  EXPECT_EQ(sine(kPi), 0x8.d3p-56L);
  EXPECT_EQ(sine(kTwoPi), -0x8.d3p-55L);
  EXPECT_EQ(sine(0.0L), 0.0L);
  EXPECT_EQ(cosine(0.0L), 1.0L);
  EXPECT_EQ(cosine(kPi), -1.0L);
}

TEST(X87, CeilingRoundsUpEvenTheSmallestAmounts) {
  struct Case {
    long double x;
    long double ceiling;
  };
  const Case cases[] = {
      {1e-300L, 1.0L}, {6.1e-17L, 1.0L}, {0.5L, 1.0L},     {2.0L, 2.0L}, {2.5L, 3.0L},
      {-2.5L, -2.0L},  {-0.5L, 0.0L},    {-1e-300L, 0.0L}, {0.0L, 0.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(ceiling(c.x), c.ceiling);
  }
  // A negative value above -1 rounds up to -0, which a later product keeps
  // negative and truncation turns into 0.
  EXPECT_TRUE(std::signbit(ceiling(-1e-300L)));
}

TEST(X87, TruncationGoesTowardZero) {
  struct Case {
    long double x;
    std::int32_t value;
  };
  const Case cases[] = {
      {2.9L, 2},          {-2.9L, -2},     {-0.5L, 0}, {-0.0L, 0},  {2047.9999999999995L, 2047},
      {-4095.99L, -4095}, {4095.0L, 4095}, {1.5L, 1},  {-1.5L, -1}, {2.5L, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(truncate_to_int(c.x), c.value);
  }
}

TEST(X87, ControlWordIsRestoredAfterCeilingAndTruncation) {
  const std::uint16_t before = control_word();
  (void)ceiling(0.25L);
  EXPECT_EQ(control_word(), before);
  (void)truncate_to_int(0.75L);
  EXPECT_EQ(control_word(), before);
}

}  // namespace
}  // namespace labpc
