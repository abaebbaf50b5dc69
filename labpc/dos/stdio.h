#pragma once

// The C runtime's standard streams on the simulated PC: stdout through DOS
// to the console, as a text stream (LF written as CR LF), and stdin from
// the console, a line at a time through DOS's buffered input (with its
// echo and editing), CR LF read as LF. One per machine.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "labpc/console/console.h"
#include "labpc/cpu/cpu.h"
#include "labpc/dos/dos.h"

namespace labpc {

class Stdio {
 public:
  Stdio(Cpu& cpu, Console& console, Dos& dos) : cpu_(cpu), console_(console), dos_(dos) {}

  // The format as for cprintf (labpc/console/format.h). Returns the number
  // of characters before the line-end translation.
  int vprintf(const char* format, std::va_list args);
  int puts(const char* text);
  int getchar();
  // %d and %hd store into std::int16_t*; see platform/stdio.h.
  int vscanf(const char* format, std::va_list args);

  // What standard input holds of the last line read and has not given out.
  std::string pending() const { return line_.substr(next_); }

 private:
  void write_text(const std::string& text);
  // The next input character without taking it; reads a line if none is left.
  char peek();
  char take();

  Cpu& cpu_;
  Console& console_;
  Dos& dos_;
  std::string line_;  // the last line read, CR LF turned into LF
  std::size_t next_ = 0;
};

}  // namespace labpc
