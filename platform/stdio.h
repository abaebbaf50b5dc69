#pragma once

// The standard input and output of the C runtime (stdio), as the two larger
// programs use them. Standard output goes through DOS to the console; it is
// a text stream, so "\n" is written as CR LF. Standard input is the
// console, read a line at a time through DOS, which echoes the line and
// lets the user edit it (Backspace, ESC) until Enter; "\r\n" comes out as
// "\n". What a read leaves of a line stays pending for the next one.
//
// The lab PC's int is 16 bits wide: %d in printf takes an int, as usual,
// and %d in scanf stores a std::int16_t.

#include <cstdint>

namespace labpc {

// Formatted output to standard output; the format as for cprintf
// (platform/console.h). Returns the number of characters of the text.
[[gnu::format(printf, 1, 2)]] int printf(const char* format, ...);

// The text and a line end to standard output. Returns 0.
int puts(const char* text);

// The next character of standard input, waiting for a line when none is
// pending. The console has no end: it never gives end of file.
int getchar();

// Formatted input from standard input. A white-space character of the
// format skips any white space in the input, line ends included; another
// character must match the next input character; %d (or %hd) skips white
// space, then takes an optional sign and decimal digits and stores the low
// 16 bits of the number into the next std::int16_t* argument. The first
// character that does not fit is left pending. Returns the number of values
// stored; it stops at the first conversion or character that does not
// match.
int scanf(const char* format, ...);

}  // namespace labpc
