#pragma once

// Intel 8253 programmable interval timer: three 16-bit down counters, each
// with a CLK input, a GATE input and an OUT pin.
//
// Modelled (Intel 8253/8254 data sheets): control words with their reset of
// the counter logic and OUT level, the counter-latch command, LSB, MSB and
// LSB-then-MSB loading and reading with their flip-flops, modes 0, 2, 3
// and 4 clock by clock exactly, binary and BCD counting, count 0 = 65536
// (10000 in BCD), the loading CLK pulse that does not decrement, and what
// a count written while counting does in each mode. Counting is on the
// falling edge of CLK ("New counts are loaded and Counters are decremented
// on the falling edge of CLK"): on the 2 MHz clock, pulse k falls at
// k x 500 ns from time 0; a counter clocked by counter 1's OUT counts on
// OUT1's falling edges.
// Not modelled: GATE (tied high on this card). Modes 1 and 5 start only on
// a rising GATE edge, so they never start here: reported once, OUT stays
// high. The read-back command (select 11) does not exist on the 8253:
// reported once and ignored. Count 1 in modes 2 and 3 is illegal: reported
// once and counted as 2.
//
// Nothing is ticked. A counter keeps the state of its last CLK pulse taken
// into account; any register access first brings every counter up to the
// current time in closed form, and each counter on the 2 MHz clock
// schedules the CLK pulse at which its OUT next changes (slots Pit0-Pit2).
// Offsets: 0-2 = counters 0-2, 3 = control (write only; a read returns
// 0xFF).

#include <array>
#include <cstdint>

#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"
#include "labpc/core/scheduler.h"

namespace labpc {

class Pit8253 {
 public:
  static constexpr unsigned kCounters = 3;

  // What drives a counter's CLK input: board wiring.
  enum class ClockSource { Clock2MHz, Counter1Out };

  // Where a counter's logic stands between two CLK pulses.
  enum class Phase : std::uint8_t {
    Idle,   // no count since the control word (mode 0: or an LSB waits for its MSB)
    Load,   // a count waits for the next CLK pulse to move from CR to CE
    Count,  // counting towards the mode's next event
    Pulse,  // OUT is low for this one CLK (mode 2 at count 1, the mode-4 strobe)
    Free,   // mode 0 or 4 after terminal count: CE wraps, OUT does not change
  };

  // One counter, in the data sheet's terms.
  struct Counter {
    std::uint8_t mode = 0;  // 0-5
    std::uint8_t rl = 3;    // 1 = LSB only, 2 = MSB only, 3 = LSB then MSB
    bool bcd = false;
    Phase phase = Phase::Idle;
    std::uint16_t count_register = 0;    // CR: the last complete count written
    std::uint16_t counting_element = 0;  // CE, as the chip holds it (BCD digits when bcd)
    std::uint16_t output_latch = 0;      // OL: the count a latch command froze
    std::uint8_t latched_bytes = 0;      // bytes of OL still to be read; 0 = reads follow CE
    bool read_msb = false;               // read flip-flop: the next read gives the MSB
    bool write_msb = false;              // write flip-flop: the next write is the MSB
    std::uint8_t low_byte = 0;           // an LSB written, waiting for its MSB
    bool null_count = true;              // a count written has not reached CE yet
    bool odd_count = false;              // mode 3: the count in use is odd
    bool out = false;                    // the OUT pin
    // CLK pulses taken into account since power-on. On the 2 MHz clock this
    // is the index of the last pulse, which fell at clk_ticks x 500 ns.
    std::int64_t clk_ticks = 0;
  };

  struct State {
    std::array<Counter, kCounters> counter{};
  };

  Pit8253(Scheduler& scheduler, Diagnostics& diagnostics);
  Pit8253(const Pit8253&) = delete;
  Pit8253& operator=(const Pit8253&) = delete;

  // Power-on: every counter as after a mode-0 control word with rl = 3 and
  // no count (the chip's own state is undefined until programmed).
  void reset();
  std::uint8_t read(unsigned offset);
  void write(unsigned offset, std::uint8_t value);

  // Default: counters 0 and 1 on the 2 MHz clock, counter 2 on counter 1's
  // OUT. Counter 1 itself cannot be clocked by its own OUT.
  void set_clock_source(unsigned counter, ClockSource source);
  ClockSource clock_source(unsigned counter) const { return source_[counter]; }

  // The OUT pins, set at the virtual time of each edge.
  Line& out(unsigned counter) { return out_[counter]; }

  // Every counter as it stands at the scheduler's current time.
  State snapshot() const;

 private:
  void write_control(std::uint8_t value);
  void write_count(unsigned index, std::uint8_t value);
  void count_written(unsigned index);
  std::uint8_t read_count(unsigned index);

  // Brings the counters of `state` up to the CLK pulse `target_ticks` of the
  // 2 MHz clock; calls on_out(i) after each pulse that changes OUT i.
  template <class OnOut>
  void catch_up(State& state, std::int64_t target_ticks, OnOut&& on_out) const;
  void catch_up_now();
  void reschedule(unsigned index);
  void on_event(unsigned index);
  void update_out(unsigned index);

  Scheduler& scheduler_;
  Diagnostics& diagnostics_;
  State state_;
  std::array<ClockSource, kCounters> source_{ClockSource::Clock2MHz, ClockSource::Clock2MHz,
                                             ClockSource::Counter1Out};
  std::array<Line, kCounters> out_;
};

}  // namespace labpc
