/*
 * Checks that events fire in time order, that the clock shows an event's own time while its
 * handler runs, and that a handler may schedule its slot again.
 */
#include "labpc/core/scheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace labpc {
namespace {

TEST(Scheduler, FiresInTimeOrderAndTiesInSlotOrder) {
  Clock clock;
  Scheduler s(clock);
  std::string order;
  s.set_handler(Slot::Scenario, [&] { order += "S" + std::to_string(clock.now_ns()) + " "; });
  s.set_handler(Slot::Pit0, [&] { order += "P" + std::to_string(clock.now_ns()) + " "; });
  s.set_handler(Slot::Pit2, [&] { order += "Q" + std::to_string(clock.now_ns()) + " "; });
  s.schedule_abs(Slot::Scenario, 100);
  // Scheduled after Scenario for the same time, yet Pit2 fires first: slot order settles a tie,
  // not the order of the calls.
  s.schedule_abs(Slot::Pit2, 100);
  s.schedule_abs(Slot::Pit0, 150);
  s.run_until(120);
  EXPECT_EQ(order, "Q100 S100 ");
  EXPECT_EQ(clock.now_ns(), 120);
  s.run_until(1000);
  EXPECT_EQ(order, "Q100 S100 P150 ");
  EXPECT_EQ(s.next_ns(), kNever);
}

TEST(Scheduler, PeriodicEventReschedulesFromItsOwnTimeWithoutDrift) {
  Clock clock;
  Scheduler s(clock);
  int fired = 0;
  s.set_handler(Slot::Pit1, [&] {
    ++fired;
    // The slot is already free when its handler runs, so when_ns gives kNever and the next event
    // lands 300 ns after this one, not after the target of run_until.
    s.schedule_abs(Slot::Pit1, s.when_ns(Slot::Pit1) == kNever ? clock.now_ns() + 300 : 0);
  });
  s.schedule_abs(Slot::Pit1, 300);
  s.run_until(3000);  // fires at 300, 600, ..., 3000
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(s.next_ns(), 3300);
}

}  // namespace
}  // namespace labpc
