#pragma once

// The DOS services (INT 21h) that the programs use.

#include <cstdint>

#include "platform/far_ptr.h"

namespace labpc {

// 02h: write one character to standard output.
void dos_write_char(std::uint8_t character);

// 09h: write a string ended by '$' to standard output; the '$' is not
// written.
void dos_write_string(const char* text);

// 08h: read one key from the keyboard without echo, waiting for one. A key
// without a character code gives 0, and the next read its scan code.
std::uint8_t dos_read_key();

// 35h and 25h: get and set an interrupt vector.
FarPtr getvect(std::uint8_t vector);
void setvect(std::uint8_t vector, FarPtr handler);

// 4Ch: end the program with an exit code.
[[noreturn]] void dos_exit(std::uint8_t code);

}  // namespace labpc
