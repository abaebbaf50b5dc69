#pragma once

// The motor drive's part of the front panel: the card memory's two phase
// values, a dial of the electrical angle and one of the shaft, the step
// clock's rate, the motor's speed and the light input; F2 gives a pulse on
// the light input.

#include <cstdint>

#include "labpc/core/machine.h"

namespace labpc {

class MotorView {
 public:
  explicit MotorView(Machine& machine) : machine_(machine) {}

  // Draws from `row` on, on the panel's screen; returns the next free row.
  int draw(int row);

  // A key of the panel that belongs to the motor drive: true if taken.
  bool handle_key(int key);

 private:
  void measure_speed();

  Machine& machine_;
  // The speed, measured over at least kSpeedWindowNs of virtual time.
  static constexpr std::int64_t kSpeedWindowNs = 250'000'000;
  std::int64_t window_start_ns_ = -1;
  double window_start_periods_ = 0;
  double periods_per_s_ = 0;
};

}  // namespace labpc
