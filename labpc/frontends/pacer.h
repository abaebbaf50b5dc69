#pragma once

// Real-time mode: virtual time paced to the wall clock by a speed factor.
// The pacer is an event of its own; at each one it sleeps until the wall
// clock has caught up, so a waiting program costs the host almost nothing,
// and it gives the front ends their turn (panel refresh, live input).

#include <chrono>
#include <cstdint>
#include <functional>

#include "labpc/core/scheduler.h"

namespace labpc {

class Pacer {
 public:
  using Hook = std::function<void()>;

  // factor: virtual seconds per wall second.
  Pacer(Scheduler& scheduler, double factor);

  // Called at most about every hook_period of wall time.
  void set_hook(Hook hook, std::chrono::milliseconds hook_period = std::chrono::milliseconds(33)) {
    hook_ = std::move(hook);
    hook_period_ = hook_period;
  }

  double factor() const { return factor_; }

 private:
  void tick();

  Scheduler& scheduler_;
  double factor_;
  std::int64_t step_ns_;
  std::chrono::steady_clock::time_point wall_start_;
  std::int64_t virtual_start_ns_;
  std::chrono::steady_clock::time_point last_hook_{};
  std::chrono::milliseconds hook_period_{33};
  Hook hook_;
};

}  // namespace labpc
