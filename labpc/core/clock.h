#pragma once

#include <cstdint>
#include <limits>

namespace labpc {

// Virtual time of the simulated PC in nanoseconds since power-on.
inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The counters' input clock on the card: 2 MHz, exactly 500 ns a tick.
inline constexpr std::int64_t kCounterClockPeriodNs = 500;

class Clock {
 public:
  std::int64_t now_ns() const { return now_ns_; }
  void set_ns(std::int64_t t_ns) { now_ns_ = t_ns; }

 private:
  std::int64_t now_ns_ = 0;
};

}  // namespace labpc
