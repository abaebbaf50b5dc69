#include "labpc/devices/motor.h"

#include <cmath>

namespace labpc {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Field {
  std::int64_t x;
  std::int64_t y;
};

constexpr Field field_of(std::uint8_t sine, std::uint8_t cosine) {
  return {2 * std::int64_t{cosine} - 255, 2 * std::int64_t{sine} - 255};
}

// Floor division for the revolution a position lies in.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

double Motor::State::electrical_angle_deg() const {
  const Field f = field_of(sine, cosine);
  double deg = std::atan2(static_cast<double>(f.y), static_cast<double>(f.x)) * 180.0 / kPi;
  if (deg < 0) deg += 360.0;
  return deg >= 360.0 ? 0.0 : deg;
}

double Motor::State::position_periods() const {
  return static_cast<double>(periods) + electrical_angle_deg() / 360.0;
}

double Motor::State::shaft_angle_deg() const {
  const std::int64_t within = periods - revolutions() * kPeriodsPerRevolution;
  return (static_cast<double>(within) + electrical_angle_deg() / 360.0) * 360.0 /
         static_cast<double>(kPeriodsPerRevolution);
}

std::int64_t Motor::State::revolutions() const { return floor_div(periods, kPeriodsPerRevolution); }

Motor::Motor(Scheduler& scheduler) : scheduler_(scheduler) {
  scheduler_.set_handler(Slot::Motor, [this] { light_end(); });
  reset(0, 0);
}

void Motor::reset(std::uint8_t sine, std::uint8_t cosine) {
  const bool barrier = state_.barrier_on_shaft;
  state_ = {};
  state_.sine = sine;
  state_.cosine = cosine;
  state_.barrier_on_shaft = barrier;
  scheduler_.cancel(Slot::Motor);
  light_.set(false);
}

void Motor::set_phases(std::uint8_t sine, std::uint8_t cosine) {
  const Field from = field_of(state_.sine, state_.cosine);
  const Field to = field_of(sine, cosine);
  state_.sine = sine;
  state_.cosine = cosine;
  const std::int64_t cross = from.x * to.y - from.y * to.x;
  const std::int64_t dot = from.x * to.x + from.y * to.y;
  if (cross == 0 && dot > 0) return;  // same direction: the rotor stays
  ++state_.steps;
  // Forward is the positive sense of rotation; an exact reversal goes
  // forward too. A turn of at most half a period crosses the positive x
  // axis exactly when it goes between the lower and the upper half-plane
  // in its own sense (y is never 0).
  const bool forward = cross >= 0;
  const std::int64_t before = state_.periods;
  if (forward && from.y < 0 && to.y > 0) ++state_.periods;
  if (!forward && from.y > 0 && to.y < 0) --state_.periods;
  if (state_.barrier_on_shaft &&
      floor_div(before, kPeriodsPerRevolution) != floor_div(state_.periods, kPeriodsPerRevolution)) {
    light_pulse();
  }
}

void Motor::light_pulse() {
  ++state_.light_pulses;
  state_.light = true;
  light_.set(true);
  scheduler_.schedule_inc(Slot::Motor, kLightPulseNs);
}

void Motor::light_end() {
  state_.light = false;
  light_.set(false);
}

}  // namespace labpc
