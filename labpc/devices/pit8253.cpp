#include "labpc/devices/pit8253.h"

#include <cassert>
#include <limits>
#include <string_view>

namespace labpc {

namespace {

using Counter = Pit8253::Counter;
using Phase = Pit8253::Phase;

// Control word, Intel 8253 data sheet:
//   xx------ : SC, select counter 0-2 (11: read-back, 8254 only)
//   --xx---- : RL, 00 = counter latch, 01 = LSB only, 10 = MSB only,
//              11 = LSB then MSB
//   ----xxx- : M, mode 0-5 (110 and 111 are modes 2 and 3)
//   -------x : BCD, 1 = four decades instead of 16 bits
constexpr unsigned kControl = 3;
constexpr unsigned kReadBack = 3;
constexpr unsigned kLatch = 0;
constexpr unsigned kLsbOnly = 1;
constexpr unsigned kMsbOnly = 2;

constexpr unsigned select_counter(std::uint8_t word) { return (word >> 6) & 0x03u; }
constexpr unsigned read_load(std::uint8_t word) { return (word >> 4) & 0x03u; }
constexpr std::uint8_t mode_of(std::uint8_t word) {
  const auto m = static_cast<std::uint8_t>((word >> 1) & 0x07);
  return m >= 6 ? static_cast<std::uint8_t>(m - 4) : m;
}
constexpr bool bcd_of(std::uint8_t word) { return (word & 0x01) != 0; }

constexpr std::uint8_t low_byte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
constexpr std::uint8_t high_byte(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

constexpr std::int64_t kNeverTicks = std::numeric_limits<std::int64_t>::max();

constexpr std::uint32_t modulus(bool bcd) { return bcd ? 10000u : 0x10000u; }

// What a 16-bit register stands for: a binary number or four BCD decades.
// A decade above 9 is undefined on the chip; it is taken at its weight,
// modulo 10000.
constexpr std::uint32_t to_number(std::uint16_t raw, bool bcd) {
  if (!bcd) return raw;
  return (((raw >> 12) & 0xFu) * 1000u + ((raw >> 8) & 0xFu) * 100u + ((raw >> 4) & 0xFu) * 10u +
          (raw & 0xFu)) %
         10000u;
}

constexpr std::uint16_t from_number(std::uint32_t n, bool bcd) {
  if (!bcd) return static_cast<std::uint16_t>(n);
  return static_cast<std::uint16_t>(((n / 1000u) % 10u) << 12 | ((n / 100u) % 10u) << 8 |
                                    ((n / 10u) % 10u) << 4 | (n % 10u));
}

constexpr bool valid_bcd(std::uint16_t raw) {
  return ((raw >> 12) & 0xF) <= 9 && ((raw >> 8) & 0xF) <= 9 && ((raw >> 4) & 0xF) <= 9 && (raw & 0xF) <= 9;
}

// The initial count CR stands for: 0 is the full range (65536, or 10000 in
// BCD); 1, illegal in modes 2 and 3, runs as 2.
std::uint32_t initial_count(const Counter& c) {
  std::uint32_t n = to_number(c.count_register, c.bcd);
  if (n == 0) n = modulus(c.bcd);
  if (n == 1 && (c.mode == 2 || c.mode == 3)) n = 2;
  return n;
}

// CE as pulses still to go: 0 stands for the full range.
std::uint32_t pulses_left(const Counter& c) {
  const std::uint32_t n = to_number(c.counting_element, c.bcd);
  return n == 0 ? modulus(c.bcd) : n;
}

void set_counting_element(Counter& c, std::uint32_t n) {
  c.counting_element = from_number(n % modulus(c.bcd), c.bcd);
}

// CE counts down by one a pulse, by two in mode 3; it wraps at 0.
void count_down(Counter& c, std::int64_t ticks) {
  if (ticks <= 0) return;
  const std::uint64_t m = modulus(c.bcd);
  const std::uint64_t step = c.mode == 3 ? 2 : 1;
  const std::uint64_t down = (static_cast<std::uint64_t>(ticks) % m) * step % m;
  set_counting_element(c, static_cast<std::uint32_t>((to_number(c.counting_element, c.bcd) + m - down) % m));
}

// Counter loading, CR to CE. Mode 3 loads an odd count minus one and counts
// it down by two (Intel 8254 data sheet, mode 3).
void load(Counter& c) {
  const std::uint32_t n = initial_count(c);
  c.null_count = false;
  c.phase = Phase::Count;
  if (c.mode == 3) {
    c.odd_count = (n & 1u) != 0;
    set_counting_element(c, c.odd_count ? n - 1 : n);
  } else {
    set_counting_element(c, n);
  }
}

// CLK pulses up to and including the next one at which the logic does more
// than count down; kNeverTicks if none comes.
//
//   mode | phase | that pulse
//   -----+-------+--------------------------------------------------------
//   any  | Load  | CR -> CE, no decrement
//   0    | Count | CE reaches 0: OUT high, Free (CE wraps on, OUT stays)
//   4    | Count | CE reaches 0: OUT low for this CLK (Pulse)
//   4    | Pulse | OUT high again, Free
//   2    | Count | CE reaches 1: OUT low for this CLK (Pulse)
//   2    | Pulse | CR -> CE, OUT high: the new period begins
//   3    | Count | the half-cycle ends: CR -> CE, OUT toggles. An even N
//        |       | counts N/2 pulses of two; an odd one counts (N-1)/2,
//        |       | and in the high half one pulse more after CE expires,
//        |       | so high lasts (N+1)/2 and low (N-1)/2.
std::int64_t ticks_to_event(const Counter& c) {
  switch (c.phase) {
    case Phase::Idle:
    case Phase::Free:
      return kNeverTicks;
    case Phase::Load:
    case Phase::Pulse:
      return 1;
    case Phase::Count:
      break;
  }
  switch (c.mode) {
    case 0:
    case 4:
      return pulses_left(c);
    case 2:
      return pulses_left(c) > 1 ? pulses_left(c) - 1 : 1;
    case 3: {
      const std::uint32_t ce = to_number(c.counting_element, c.bcd);
      const std::uint32_t value = (ce == 0 && !c.odd_count) ? modulus(c.bcd) : ce;
      return value / 2 + (c.odd_count && c.out ? 1 : 0);
    }
    default:
      return kNeverTicks;
  }
}

// The pulse that ticks_to_event counted up to.
void clock_event(Counter& c) {
  switch (c.phase) {
    case Phase::Idle:
    case Phase::Free:
      return;
    case Phase::Load:
      load(c);
      // A mode-4 count written during the strobe ends the strobe here.
      if (c.mode == 4) c.out = true;
      return;
    case Phase::Pulse:
      if (c.mode == 2) {
        load(c);
      } else {
        count_down(c, 1);
        c.phase = Phase::Free;
      }
      c.out = true;
      return;
    case Phase::Count:
      break;
  }
  switch (c.mode) {
    case 0:
      set_counting_element(c, 0);
      c.out = true;
      c.phase = Phase::Free;
      return;
    case 4:
      set_counting_element(c, 0);
      c.out = false;
      c.phase = Phase::Pulse;
      return;
    case 2:
      set_counting_element(c, 1);
      c.out = false;
      c.phase = Phase::Pulse;
      return;
    case 3:
      load(c);
      c.out = !c.out;
      return;
    default:
      return;
  }
}

// Applies `ticks` CLK pulses; calls on_out() right after each pulse that
// changes OUT, with c.clk_ticks at that pulse.
template <class OnOut>
void advance(Counter& c, std::int64_t ticks, OnOut&& on_out) {
  while (ticks > 0) {
    const std::int64_t to_event = ticks_to_event(c);
    if (ticks < to_event) {
      if (c.phase == Phase::Count || c.phase == Phase::Free) count_down(c, ticks);
      c.clk_ticks += ticks;
      return;
    }
    count_down(c, to_event - 1);
    c.clk_ticks += to_event;
    ticks -= to_event;
    const bool was = c.out;
    clock_event(c);
    if (c.out != was) on_out();
  }
}

// CLK pulses from the counter's last one to the pulse at which OUT next
// changes; kNeverTicks if it does not change without a new write. At most a
// load comes before the edge.
std::int64_t ticks_to_out_edge(Counter c) {
  std::int64_t total = 0;
  for (int step = 0; step < 3; ++step) {
    const std::int64_t to_event = ticks_to_event(c);
    if (to_event == kNeverTicks) return kNeverTicks;
    count_down(c, to_event - 1);
    total += to_event;
    const bool was = c.out;
    clock_event(c);
    if (c.out != was) return total;
  }
  return kNeverTicks;
}

constexpr Slot slot_of(unsigned index) {
  return static_cast<Slot>(static_cast<unsigned>(Slot::Pit0) + index);
}

constexpr std::string_view kSource = "pit8253";

}  // namespace

Pit8253::Pit8253(Scheduler& scheduler, Diagnostics& diagnostics)
    : scheduler_(scheduler), diagnostics_(diagnostics) {
  for (unsigned i = 0; i < kCounters; ++i) scheduler_.set_handler(slot_of(i), [this, i] { on_event(i); });
  reset();
}

void Pit8253::reset() {
  state_ = {};
  const std::int64_t now_ticks = scheduler_.now_ns() / kCounterClockPeriodNs;
  for (unsigned i = 0; i < kCounters; ++i) {
    if (source_[i] == ClockSource::Clock2MHz) state_.counter[i].clk_ticks = now_ticks;
    update_out(i);
    reschedule(i);
  }
}

void Pit8253::set_clock_source(unsigned counter, ClockSource source) {
  assert(counter < kCounters);
  assert(!(counter == 1 && source == ClockSource::Counter1Out));
  catch_up_now();
  source_[counter] = source;
  // On the 2 MHz clock clk_ticks is the index of the last pulse; a counter
  // that joins that clock starts from the pulse at hand.
  if (source == ClockSource::Clock2MHz) {
    state_.counter[counter].clk_ticks = scheduler_.now_ns() / kCounterClockPeriodNs;
  }
  reschedule(counter);
}

std::uint8_t Pit8253::read(unsigned offset) {
  assert(offset < 4);
  if (offset == kControl) return 0xFF;  // write only; the data bus floats
  catch_up_now();
  return read_count(offset);
}

void Pit8253::write(unsigned offset, std::uint8_t value) {
  assert(offset < 4);
  catch_up_now();
  if (offset == kControl) {
    write_control(value);
  } else {
    write_count(offset, value);
  }
}

Pit8253::State Pit8253::snapshot() const {
  State state = state_;
  catch_up(state, scheduler_.now_ns() / kCounterClockPeriodNs, [](unsigned) {});
  return state;
}

void Pit8253::write_control(std::uint8_t value) {
  const unsigned index = select_counter(value);
  if (index == kReadBack) {
    diagnostics_.report_once(kSource,
                             "the read-back command (select counter 11) does not exist on the 8253; ignored");
    return;
  }
  Counter& c = state_.counter[index];
  const unsigned rl = read_load(value);
  if (rl == kLatch) {
    // The count at this moment goes to OL for the next one or two reads; a
    // second latch command before they are done is ignored.
    if (c.latched_bytes == 0) {
      c.output_latch = c.counting_element;
      c.latched_bytes = c.rl == 3 ? 2 : 1;
    }
    return;
  }
  // A control word resets the counter's logic and its flip-flops and sets
  // OUT at once: low in mode 0, high in every other mode.
  c.mode = mode_of(value);
  c.rl = static_cast<std::uint8_t>(rl);
  c.bcd = bcd_of(value);
  c.phase = Phase::Idle;
  c.null_count = true;
  c.latched_bytes = 0;
  c.read_msb = false;
  c.write_msb = false;
  c.out = c.mode != 0;
  if (c.mode == 1 || c.mode == 5) {
    diagnostics_.report_once(kSource,
                             "modes 1 and 5 start on a rising GATE edge; GATE is tied high on this card, so "
                             "the counter never starts and OUT stays high");
  }
  update_out(index);
  reschedule(index);
}

void Pit8253::write_count(unsigned index, std::uint8_t value) {
  Counter& c = state_.counter[index];
  switch (c.rl) {
    case kLsbOnly:
      c.count_register = value;
      count_written(index);
      return;
    case kMsbOnly:
      c.count_register = static_cast<std::uint16_t>(value << 8);
      count_written(index);
      return;
    default:
      break;
  }
  if (!c.write_msb) {
    c.low_byte = value;
    c.write_msb = true;
    if (c.mode == 0) {
      // Mode 0: the LSB of a new count sets OUT low at once and stops
      // counting until the MSB arrives. In the other modes it has no effect.
      c.out = false;
      c.phase = Phase::Idle;
      update_out(index);
      reschedule(index);
    }
    return;
  }
  c.write_msb = false;
  c.count_register = static_cast<std::uint16_t>(c.low_byte | (value << 8));
  count_written(index);
}

void Pit8253::count_written(unsigned index) {
  Counter& c = state_.counter[index];
  c.null_count = true;
  if (c.bcd && !valid_bcd(c.count_register)) {
    diagnostics_.report_once(kSource, "a BCD count with a decade above 9 is undefined; counted modulo 10000");
  }
  if ((c.mode == 2 || c.mode == 3) && to_number(c.count_register, c.bcd) == 1) {
    diagnostics_.report_once(kSource, "a count of 1 is illegal in modes 2 and 3; counted as 2");
  }
  switch (c.mode) {
    case 0:
      // A new count sets OUT low and restarts: it loads on the next CLK.
      c.out = false;
      c.phase = Phase::Load;
      break;
    case 4:
      // Retriggers: the new count loads on the next CLK.
      c.phase = Phase::Load;
      break;
    case 2:
    case 3:
      // The first count loads on the next CLK; a later one waits for the
      // next reload (mode 2) or the end of the half-cycle (mode 3).
      if (c.phase == Phase::Idle) c.phase = Phase::Load;
      break;
    default:
      break;  // modes 1 and 5 wait for a GATE trigger that never comes
  }
  update_out(index);
  reschedule(index);
}

std::uint8_t Pit8253::read_count(unsigned index) {
  Counter& c = state_.counter[index];
  std::uint16_t value = c.counting_element;
  if (c.latched_bytes > 0) {
    value = c.output_latch;
    --c.latched_bytes;
  }
  switch (c.rl) {
    case kLsbOnly:
      return low_byte(value);
    case kMsbOnly:
      return high_byte(value);
    default: {
      const bool msb = c.read_msb;
      c.read_msb = !c.read_msb;
      return msb ? high_byte(value) : low_byte(value);
    }
  }
}

template <class OnOut>
void Pit8253::catch_up(State& state, std::int64_t target_ticks, OnOut&& on_out) const {
  for (unsigned i = 0; i < kCounters; ++i) {
    if (source_[i] != ClockSource::Clock2MHz) continue;
    Counter& c = state.counter[i];
    if (target_ticks <= c.clk_ticks) continue;
    advance(c, target_ticks - c.clk_ticks, [&] {
      on_out(i);
      if (i != 1 || c.out) return;
      // A falling edge of OUT1 is a CLK pulse for every counter it clocks.
      for (unsigned d = 0; d < kCounters; ++d) {
        if (source_[d] == ClockSource::Counter1Out) advance(state.counter[d], 1, [&] { on_out(d); });
      }
    });
  }
}

void Pit8253::catch_up_now() {
  // Between events nothing but counting happens, so this normally crosses no
  // OUT edge: the scheduler has fired every edge up to now. If the clock was
  // moved without running the scheduler, the edges passed are given now, in
  // order for each counter.
  catch_up(state_, scheduler_.now_ns() / kCounterClockPeriodNs, [this](unsigned i) { update_out(i); });
}

void Pit8253::reschedule(unsigned index) {
  const Counter& c = state_.counter[index];
  if (source_[index] != ClockSource::Clock2MHz) {
    scheduler_.cancel(slot_of(index));
    return;
  }
  // From the counter's own last pulse, so periodic edges cannot drift.
  const std::int64_t ticks = ticks_to_out_edge(c);
  scheduler_.schedule_abs(slot_of(index),
                          ticks == kNeverTicks ? kNever : (c.clk_ticks + ticks) * kCounterClockPeriodNs);
}

void Pit8253::on_event(unsigned index) {
  catch_up_now();
  reschedule(index);
}

void Pit8253::update_out(unsigned index) { out_[index].set(state_.counter[index].out); }

}  // namespace labpc
