#include "labpc/frontends/pacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace labpc {

namespace {

// One pacing step is 2 ms of wall time, whatever the factor: fine enough to
// keep a program's timing within a few milliseconds of the wall clock, and
// coarse enough that pacing costs nothing.
constexpr double kStepWallNs = 2e6;
// Further behind than this and the pacer stops trying to catch up: the host
// was busy, and rushing would only distort what the user sees.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

}  // namespace

Pacer::Pacer(Scheduler& scheduler, double factor)
    : scheduler_(scheduler),
      factor_(factor),
      step_ns_(std::max<std::int64_t>(1000, std::llround(kStepWallNs * factor))),
      wall_start_(std::chrono::steady_clock::now()),
      virtual_start_ns_(scheduler.now_ns()) {
  scheduler_.set_handler(Slot::Pacer, [this] { tick(); });
  scheduler_.schedule_abs(Slot::Pacer, virtual_start_ns_ + step_ns_);
}

void Pacer::tick() {
  const std::int64_t now_ns = scheduler_.now_ns();
  const auto elapsed_virtual = static_cast<double>(now_ns - virtual_start_ns_);
  const auto target = wall_start_ + std::chrono::nanoseconds(std::llround(elapsed_virtual / factor_));
  const auto wall = std::chrono::steady_clock::now();
  if (target > wall) {
    std::this_thread::sleep_until(target);
  } else if (wall - target > kMaxLag) {
    wall_start_ = wall;
    virtual_start_ns_ = now_ns;
  }
  if (hook_ && std::chrono::steady_clock::now() - last_hook_ >= hook_period_) {
    last_hook_ = std::chrono::steady_clock::now();
    hook_();
  }
  // From its own time, so pacing never drifts.
  scheduler_.schedule_abs(Slot::Pacer, now_ns + step_ns_);
}

}  // namespace labpc
