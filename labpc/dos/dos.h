#pragma once

// The DOS services the programs call (INT 21h), on the simulated PC.

#include <cstdint>
#include <functional>
#include <string>

#include "labpc/console/console.h"
#include "labpc/cpu/cpu.h"
#include "labpc/dos/bios_keyboard.h"
#include "platform/far_ptr.h"

namespace labpc {

class Dos {
 public:
  static constexpr std::uint8_t kCtrlC = 0x03;
  static constexpr std::uint8_t kCtrlBreakVector = 0x1B;
  static constexpr std::uint8_t kCtrlCVector = 0x23;

  Dos(Cpu& cpu, Console& console, BiosKeyboard& keyboard);

  void write_char(std::uint8_t character);  // 02h
  void write_string(const char* text);      // 09h
  // 08h: one key without echo, waiting for it. Checks for the break key: a
  // Ctrl-C read, or a Ctrl-Break seen since the last check, calls INT 23h.
  std::uint8_t read_key();
  // 07h: the same without the break check: Ctrl-C reads as the code 3.
  std::uint8_t read_key_raw();
  // 0Bh without the break check: whether a key is waiting.
  bool key_waiting();
  // 3Fh from the console in cooked mode, as standard input reads it: one
  // typed line with DOS's editing and echo, ended by "\r\n" (the buffered
  // input of 0Ah). Details at the definition.
  std::string read_line();

  // A wait for a key that no key can end (nothing typed is left to come,
  // and nothing from outside can type any more) stops the run as a
  // deadlock rather than idling on for ever. `no_key_can_come` tells; the
  // machine sets it.
  void set_no_key_can_come(std::function<bool()> no_key_can_come) {
    no_key_can_come_ = std::move(no_key_can_come);
  }
  void check_key_can_come();

  FarPtr get_vector(std::uint8_t vector);                // 35h
  void set_vector(std::uint8_t vector, FarPtr handler);  // 25h
  [[noreturn]] void exit(std::uint8_t code);             // 4Ch

  // DOS's own handlers behind INT 1Bh and INT 23h.
  void system_handler(std::uint8_t vector);

  BiosKeyboard& keyboard() { return keyboard_; }

  // Called each time the program asks for a new key (08h, 07h), before the
  // key is taken: the moment a user at the PC looks at the screen and
  // decides what to press. Not for the second read of a key without a
  // character code, which only fetches the scan code already there.
  void set_key_read_hook(std::function<void()> hook) { key_read_hook_ = std::move(hook); }

 private:
  std::uint8_t next_code();
  void wait_idle();
  void check_break();

  Cpu& cpu_;
  Console& console_;
  BiosKeyboard& keyboard_;
  bool break_flag_ = false;
  // Ctrl-Break entries (0, 0) in the BIOS buffer that DOS's own INT 1Bh
  // handler has seen and will pass over. When a program has put its own
  // handler behind INT 1Bh, DOS knows nothing of the break, and the entry
  // reads as a key without a character code whose scan code is 0.
  unsigned break_entries_to_skip_ = 0;
  bool scan_pending_ = false;  // the second code of a key without a character code
  std::uint8_t pending_scan_ = 0;
  std::function<void()> key_read_hook_;
  std::function<bool()> no_key_can_come_;
};

}  // namespace labpc
