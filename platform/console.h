#pragma once

// The console and formatting services of the C runtime (conio and stdio)
// that the programs use beyond DOS.
//
// Formats take the conversions %d %i %u %x %X %o %c %s and %%, with the
// flags - 0 + space #, a width and a precision (digits or *), and the
// lengths h and l, as C's printf does.

namespace labpc {

// One key from the keyboard without echo, waiting for one. A key without a
// character code gives 0, and the next call its scan code. There is no
// break check: Ctrl-C reads as the code 3.
int getch();

// Nonzero when a key is waiting to be read. No break check.
int kbhit();

// Formatted text straight to the console screen, byte for byte: "\n" is a
// bare line feed, which moves the cursor down without returning it to the
// first column. Returns the number of bytes written.
[[gnu::format(printf, 1, 2)]] int cprintf(const char* format, ...);

// Formatted text into out, with a terminating 0. Returns its length, the 0
// not counted. out must have room for it.
[[gnu::format(printf, 2, 3)]] int sprintf(char* out, const char* format, ...);

}  // namespace labpc
