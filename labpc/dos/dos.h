#pragma once

// The DOS services the programs call (INT 21h), on the simulated PC.

#include <cstdint>
#include <deque>

#include "labpc/console/console.h"
#include "labpc/cpu/cpu.h"
#include "platform/far_ptr.h"

namespace labpc {

class Dos {
 public:
  Dos(Cpu& cpu, Console& console) : cpu_(cpu), console_(console) {}

  void write_char(std::uint8_t character);   // 02h
  void write_string(const char* text);      // 09h
  std::uint8_t read_key();                  // 08h
  FarPtr get_vector(std::uint8_t vector);  // 35h
  void set_vector(std::uint8_t vector, FarPtr handler);  // 25h
  [[noreturn]] void exit(std::uint8_t code);  // 4Ch

  // The BIOS keyboard buffer, as service 08h reads it: character codes, an
  // extended key as 0 followed by its scan code.
  void push_key_code(std::uint8_t code) { keys_.push_back(code); }
  bool key_waiting() const { return !keys_.empty(); }

 private:
  Cpu& cpu_;
  Console& console_;
  std::deque<std::uint8_t> keys_;
};

}  // namespace labpc
