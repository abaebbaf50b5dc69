#pragma once

// The console services of the C runtime (conio): keys read straight from
// the keyboard and text written straight to the screen, past DOS's
// standard input and output.
//
// getch reads one key without echo through DOS's raw key read (07h): no
// break check, so Ctrl-C reads as the code 3, and a key without a
// character code gives 0 and, at the next call, its scan code. kbhit asks
// whether a key is waiting, again without a break check. cprintf writes its
// bytes as they are: "\n" is a bare line feed that moves the cursor down
// without returning it, as the text screen's BIOS output does.

#include <cstdarg>
#include <cstdint>

#include "labpc/console/console.h"
#include "labpc/cpu/cpu.h"
#include "labpc/dos/dos.h"

namespace labpc {

class Conio {
 public:
  Conio(Cpu& cpu, Console& console, Dos& dos) : cpu_(cpu), console_(console), dos_(dos) {}

  int getch();
  int kbhit();
  // Returns the number of bytes written.
  int vcprintf(const char* format, std::va_list args);

 private:
  Cpu& cpu_;
  Console& console_;
  Dos& dos_;
};

}  // namespace labpc
