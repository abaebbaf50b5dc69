/*
 * Drives the simulated processor on a real clock, scheduler and bus, with a fake interrupt
 * controller and a log of port accesses. Port accesses, busy-wait passes and idle move time on,
 * which fires scheduled events; an event or a test raises the request line, and the processor
 * takes the interrupt at its next boundary if the flag is set.
 */
#include "labpc/cpu/cpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "labpc/core/error.h"

namespace labpc {
namespace {

// A stand-in for the interrupt controllers: one request line and a vector.
struct FakePic : InterruptSource {
  bool request = false;
  std::uint8_t vector = 0x72;
  int acknowledged = 0;
  bool intr() const override { return request; }
  std::uint8_t acknowledge() override {
    // Dropping the line here makes one request give one interrupt; left high, it would be taken
    // again at the next boundary.
    request = false;
    ++acknowledged;
    return vector;
  }
};

struct PortLog : PortObserver {
  std::vector<std::uint16_t> ports;
  std::vector<std::int64_t> times;
  void on_port_access(std::int64_t t_ns, bool, bool, std::uint16_t port, std::uint16_t) override {
    ports.push_back(port);
    times.push_back(t_ns);
  }
};

// The clock, scheduler, bus and diagnostics stand before the processor because it is constructed
// from them.
struct CpuFixture : ::testing::Test {
  Clock clock;
  Scheduler scheduler{clock};
  IoBus bus;
  Diagnostics diagnostics;
  Cpu cpu{scheduler, bus, diagnostics};
  FakePic pic;
  PortLog log;
  CpuFixture() {
    cpu.set_interrupt_source(&pic);
    cpu.set_port_observer(&log);
  }
};

TEST_F(CpuFixture, PortAccessesCostOneMicrosecondAByteAndTwoAWord) {
  cpu.out_byte(0x303, 0x8B);
  cpu.in_byte(0x301);
  cpu.out_word(0x308, 0x1234);
  // The observer sees the time at which an access ends, so the first is logged at 1000 and the
  // word, starting at 2000, at 4000.
  EXPECT_EQ(log.times, (std::vector<std::int64_t>{1000, 2000, 4000}));
}

TEST_F(CpuFixture, BusyWaitPassesAddUpExactlyAcrossEvents) {
  int fired = 0;
  scheduler.set_handler(Slot::Scenario, [&] { ++fired; });
  scheduler.schedule_abs(Slot::Scenario, 100'000'000);
  for (std::uint32_t n = 0x9FFFF; n != 0; --n) cpu.busy_pass();
  // 655,359 passes of 455 ns on the default 386.
  EXPECT_EQ(cpu.now_ns(), 655'359LL * 455);
  // The event at 100,000,000 ns falls inside pass 219,781, not between two passes, and must
  // neither be missed nor change the total.
  EXPECT_EQ(fired, 1);
}

void count_handler(void* context) { ++*static_cast<int*>(context); }

TEST_F(CpuFixture, InterruptIsTakenAtTheNextBoundaryOnlyWithTheFlagSet) {
  int handled = 0;
  const FarPtr entry = cpu.interrupt_entry(&count_handler, &handled);
  EXPECT_EQ(cpu.interrupt_entry(&count_handler, &handled), entry);
  cpu.set_vector(0x72, entry);
  cpu.set_interrupt_flag(false);
  pic.request = true;
  // This access is a boundary with the flag clear: the request stays pending and is not lost.
  cpu.in_byte(0x300);
  EXPECT_EQ(handled, 0);
  cpu.set_interrupt_flag(true);  // taken right after STI
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(cpu.interrupt_flag());
}

// A handler that ends with STI: the request waiting then is taken after it
// has returned (the instruction after STI is its IRET), one handler after
// the other, never one inside the other.
struct Reentrant {
  Cpu* cpu;
  FakePic* pic;
  int depth = 0;
  int deepest = 0;
  int handled = 0;
};

void sti_handler(void* context) {
  auto& r = *static_cast<Reentrant*>(context);
  // Depth goes up on entry and down on the way out, so a handler started inside another would
  // raise deepest to 2.
  r.deepest = std::max(r.deepest, ++r.depth);
  // The first request comes from the test and the other 49 from here; the 50th call raises none,
  // which ends the chain.
  if (++r.handled < 50) r.pic->request = true;  // the next request is already there
  r.cpu->set_interrupt_flag(true);
  --r.depth;
}

TEST_F(CpuFixture, StiInAHandlerTakesTheNextRequestAfterItsReturn) {
  Reentrant r{&cpu, &pic};
  cpu.set_vector(0x72, cpu.interrupt_entry(&sti_handler, &r));
  pic.request = true;
  // A charge of no time is still an instruction boundary, enough to take the waiting request and
  // those that follow it.
  cpu.charge(0);
  EXPECT_EQ(r.handled, 50);
  EXPECT_EQ(r.deepest, 1);
  EXPECT_TRUE(cpu.interrupt_flag());
}

TEST_F(CpuFixture, InterruptIsTakenDuringABusyWait) {
  int handled = 0;
  cpu.set_vector(0x72, cpu.interrupt_entry(&count_handler, &handled));
  scheduler.set_handler(Slot::Pit2, [&] { pic.request = true; });
  scheduler.schedule_abs(Slot::Pit2, 1'000'000);
  // The loop lasts 3000 x 455 = 1,365,000 ns, so the request at 1,000,000 ns arrives during pass
  // 2198, well before the end.
  for (int n = 0; n < 3000; ++n) cpu.busy_pass();
  EXPECT_EQ(handled, 1);
}

TEST_F(CpuFixture, SystemHandlerOfASlaveLineEndsTheInterruptAtBothControllers) {
  const FarPtr original = cpu.vector(0x72);
  EXPECT_NE(original, FarPtr{});
  pic.request = true;
  cpu.charge(0);
  // The end of interrupt goes to the slave controller at 0xA0 first, then to the master at 0x20.
  EXPECT_EQ(log.ports, (std::vector<std::uint16_t>{0xA0, 0x20}));
  EXPECT_EQ(cpu.vector(0x72), original);
}

TEST_F(CpuFixture, IdleJumpsToTheNextEventAndAWaitWithoutEndStopsTheRun) {
  bool fired = false;
  scheduler.set_handler(Slot::Scenario, [&] { fired = true; });
  scheduler.schedule_abs(Slot::Scenario, 5'000'000'000);
  cpu.idle();
  EXPECT_TRUE(fired);
  EXPECT_EQ(cpu.now_ns(), 5'000'000'000);
  // No event is left and no interrupt is requested, so nothing could end this wait; the processor
  // throws instead of hanging.
  EXPECT_THROW(cpu.idle(), RunStopped);
}

}  // namespace
}  // namespace labpc
