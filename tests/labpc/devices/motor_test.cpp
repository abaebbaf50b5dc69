#include "labpc/devices/motor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace labpc {
namespace {

// The phase values of the drive's tables, one electrical period in 16
// entries.
constexpr std::array<std::uint8_t, 16> kSine{127, 176, 217, 244, 254, 244, 217, 176,
                                             127, 78,  37,  10,  0,   10,  37,  78};
constexpr std::array<std::uint8_t, 16> kCosine{254, 244, 217, 176, 127, 78,  37,  10,
                                               0,   10,  37,  78,  127, 176, 217, 244};

struct MotorFixture : ::testing::Test {
  Clock clock;
  Scheduler scheduler{clock};
  Motor motor{scheduler};
  std::vector<std::pair<std::int64_t, bool>> light;  // edges of the light input

  MotorFixture() {
    motor.reset(kSine[0], kCosine[0]);
    motor.light().observe([this](const bool& level) { light.emplace_back(scheduler.now_ns(), level); });
  }
  void entry(int k) {
    const int i = ((k % 16) + 16) % 16;
    motor.set_phases(kSine[i], kCosine[i]);
  }
  // Steps `count` times by `step` entries from entry `from`; returns the
  // entry reached.
  int run(int from, int step, int count) {
    int k = from;
    for (int n = 0; n < count; ++n) entry(k += step);
    return k;
  }
};

TEST_F(MotorFixture, TableEntryZeroIsJustBelowAngleZero) {
  const auto s = motor.snapshot();
  // (x, y) = (253, -1): a quarter of a degree below the x axis.
  EXPECT_NEAR(s.electrical_angle_deg(), 360.0 - 0.2265, 0.001);
  EXPECT_EQ(s.periods, 0);
}

TEST_F(MotorFixture, StepWidthSetsDirectionAndSpeed) {
  const struct {
    int step;
    int ticks;
    std::int64_t periods;  // turned after the ticks
  } cases[] = {
      {1, 160, 10}, {-1, 160, -10}, {3, 160, 30},
      {7, 16, 7},   {16, 10, 0},  // the same entry: the field does not move
      {9, 16, -7},                // more than half a period forward is less than half back
      {15, 32, -2}, {8, 10, 0},   // back and forth by (almost) half a period
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    motor.reset(kSine[0], kCosine[0]);
    run(0, c.step, c.ticks);
    EXPECT_EQ(motor.snapshot().periods, c.periods);
  }
}

TEST_F(MotorFixture, PositionIsExactAfterManySteps) {
  run(0, 1, 10'000);
  const auto s = motor.snapshot();
  EXPECT_EQ(s.periods, 625);
  EXPECT_EQ(s.steps, 10'000u);
  EXPECT_EQ(s.sine, kSine[0]);
  EXPECT_DOUBLE_EQ(s.position_periods() - motor.snapshot().electrical_angle_deg() / 360.0, 625.0);
  EXPECT_EQ(s.revolutions(), 12);  // 50 periods a revolution
}

TEST_F(MotorFixture, ExactReversalTurnsForward) {
  motor.reset(128, 128);       // (1, 1): 45 degrees
  motor.set_phases(127, 127);  // (-1, -1): 225 degrees, forward
  EXPECT_EQ(motor.snapshot().periods, 0);
  motor.set_phases(128, 128);  // forward again, across 0 degrees
  EXPECT_EQ(motor.snapshot().periods, 1);
  motor.set_phases(129, 129);  // (3, 3): the same direction, no step
  EXPECT_EQ(motor.snapshot().steps, 2u);
}

TEST_F(MotorFixture, LightBarrierPulsesAtEveryWholeRevolution) {
  // 50 periods of 16 entries: the position goes from just below 0 ... but
  // starts at entry 0, just below a whole period: the first step forward
  // crosses period 0 -> 1, not a revolution.
  int k = run(0, 1, 16 * 49);
  EXPECT_TRUE(light.empty());
  k = run(k, 1, 16);  // across 50 periods
  ASSERT_EQ(light.size(), 1u);
  EXPECT_TRUE(light[0].second);
  EXPECT_TRUE(motor.snapshot().light);
  scheduler.run_until(light[0].first + Motor::kLightPulseNs);
  ASSERT_EQ(light.size(), 2u);
  EXPECT_FALSE(light[1].second);
  EXPECT_EQ(light[1].first - light[0].first, Motor::kLightPulseNs);
  // Backwards over the same place: another pulse.
  run(k, -1, 16);
  EXPECT_EQ(motor.snapshot().light_pulses, 2u);
  EXPECT_EQ(motor.snapshot().revolutions(), 0);
}

TEST_F(MotorFixture, BarrierOffTheShaftPulsesOnlyWhenTold) {
  motor.set_barrier_on_shaft(false);
  run(0, 1, 16 * 120);
  EXPECT_TRUE(light.empty());
  motor.light_pulse();
  EXPECT_TRUE(motor.light().level());
  scheduler.run_until(scheduler.now_ns() + Motor::kLightPulseNs);
  EXPECT_FALSE(motor.light().level());
  EXPECT_EQ(motor.snapshot().light_pulses, 1u);
}

}  // namespace
}  // namespace labpc
