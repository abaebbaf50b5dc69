/*
 * Keeps one due time per slot and caches the earliest in next_ns_, which must be refreshed
 * whenever a slot changes.
 */
#include "labpc/core/scheduler.h"

#include <algorithm>

namespace labpc {

void Scheduler::schedule_abs(Slot slot, std::int64_t when_ns) {
  when_ns_[index(slot)] = when_ns;
  recompute_next();
}

void Scheduler::recompute_next() {
  next_ns_ = *std::min_element(when_ns_.begin(), when_ns_.end());
}

void Scheduler::run_events_until(std::int64_t t_ns) {
  while (next_ns_ <= t_ns) {
    // The first slot holding the earliest time wins the tie.
    const auto it = std::min_element(when_ns_.begin(), when_ns_.end());
    const auto slot = static_cast<unsigned>(it - when_ns_.begin());
    const std::int64_t due_ns = *it;
    *it = kNever;
    // The slot is already cleared before its handler runs, so a new time the handler sets there is
    // kept.
    recompute_next();
    if (due_ns > clock_.now_ns()) clock_.set_ns(due_ns);
    if (handlers_[slot]) handlers_[slot]();
  }
  if (t_ns > clock_.now_ns()) clock_.set_ns(t_ns);
}

}  // namespace labpc
