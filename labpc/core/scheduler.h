#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "labpc/core/clock.h"

namespace labpc {

// One pending event per source. Ties fire in slot order, so a run is
// deterministic whatever the host does.
enum class Slot : unsigned {
  Pit0,
  Pit1,
  Pit2,
  Motor,
  Converter,
  Keyboard,
  Scenario,
  Pacer,
  Stop,
};
inline constexpr unsigned kSlotCount = static_cast<unsigned>(Slot::Stop) + 1;

class Scheduler {
 public:
  using Handler = std::function<void()>;

  explicit Scheduler(Clock& clock) : clock_(clock) { when_ns_.fill(kNever); }

  Clock& clock() { return clock_; }
  std::int64_t now_ns() const { return clock_.now_ns(); }

  // The handler runs with the clock set to the event's time. It may
  // schedule again, in its own slot or any other.
  void set_handler(Slot slot, Handler handler) { handlers_[index(slot)] = std::move(handler); }

  void schedule_abs(Slot slot, std::int64_t when_ns);
  void schedule_inc(Slot slot, std::int64_t delay_ns) { schedule_abs(slot, clock_.now_ns() + delay_ns); }
  void cancel(Slot slot) { schedule_abs(slot, kNever); }
  std::int64_t when_ns(Slot slot) const { return when_ns_[index(slot)]; }

  // The earliest pending event, kNever if none.
  std::int64_t next_ns() const { return next_ns_; }

  // Fires every event due at or before t_ns in time order, then leaves the
  // clock at t_ns. The clock never goes backwards.
  void run_until(std::int64_t t_ns) {
    if (next_ns_ <= t_ns) {
      run_events_until(t_ns);
    } else if (t_ns > clock_.now_ns()) {
      clock_.set_ns(t_ns);
    }
  }

 private:
  void run_events_until(std::int64_t t_ns);
  static constexpr unsigned index(Slot slot) { return static_cast<unsigned>(slot); }
  void recompute_next();

  Clock& clock_;
  std::array<std::int64_t, kSlotCount> when_ns_{};
  std::array<Handler, kSlotCount> handlers_{};
  std::int64_t next_ns_ = kNever;
};

}  // namespace labpc
