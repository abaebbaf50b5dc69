#pragma once

// The C runtime of the simulated PC: the calendar, the pseudo-random
// generator and formatting into memory, one per machine, so every run
// starts from the same state.
//
// The calendar is the virtual clock seen from a start date: it reads
// calendar_start + whole seconds of virtual time since power-on. The
// generator is the one the C standard gives as its example of rand():
//   next = next * 1103515245 + 12345 (mod 2^32)
//   rand = (next / 65536) % 32768

#include <cstdarg>
#include <cstdint>

#include "labpc/cpu/cpu.h"

namespace labpc {

class Runtime {
 public:
  // 2026-01-05 08:00:00 UTC, a Monday morning in the lab.
  static constexpr std::int64_t kDefaultCalendarStartS = 1'767'600'000;

  explicit Runtime(Cpu& cpu) : cpu_(cpu) {}

  // The calendar time at virtual time 0, in seconds since 1970-01-01
  // 00:00:00 UTC.
  void set_calendar_start(std::int64_t start_s) { calendar_start_s_ = start_s; }
  std::int64_t calendar_start() const { return calendar_start_s_; }

  std::uint32_t time();  // a DOS call (date and time services) and its cost
  void srand(std::uint16_t seed);
  std::int16_t rand();
  // sprintf: the text and its terminating 0 to out (format: see
  // labpc/console/format.h); returns the text's length.
  int vsprintf(char* out, const char* format, std::va_list args);

 private:
  Cpu& cpu_;
  std::int64_t calendar_start_s_ = kDefaultCalendarStartS;
  std::uint32_t next_ = 1;  // as if seeded with 1
};

}  // namespace labpc
