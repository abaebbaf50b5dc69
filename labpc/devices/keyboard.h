#pragma once

// The PC's keyboard, as a typist at it: keystrokes at given virtual times
// become scan codes at the controller's data port (make, then break when the
// key is let go, with the shift or control key around it where one is
// needed) and entries in the BIOS keyboard buffer, as the BIOS's keyboard
// handler would make them. A key held longer than the typematic delay
// repeats its make code (and its buffer entry) at the typematic rate.
// Ctrl-Break leaves an empty entry in the buffer and calls the break hook,
// where the BIOS calls INT 1Bh.
// Not modelled: IRQ1 and the BIOS handler's own port traffic; lock keys;
// scan code set 2.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "labpc/core/scheduler.h"
#include "labpc/devices/kbd_port.h"
#include "labpc/dos/bios_keyboard.h"

namespace labpc {

struct Keystroke {
  enum class Modifier : std::uint8_t { None, Shift, Ctrl };
  std::uint8_t character = 0;  // 0 for a key without a character code
  std::uint8_t scan = 0;       // make code, scan code set 1
  Modifier modifier = Modifier::None;
  bool ctrl_break = false;
  std::int64_t hold_ns = 0;  // 0: the default tap
};

// The keystroke that types a character on a US keyboard: letters, digits,
// punctuation, ESC (0x1B), Enter (0x0D), Tab, Backspace, Ctrl-A to Ctrl-Z.
std::optional<Keystroke> keystroke_for(std::uint8_t character);

// Keys without a character code, by name ("F1" to "F10", "UP", "DOWN",
// "LEFT", "RIGHT", "HOME", "END", "PGUP", "PGDN", "INS", "DEL") and the
// special ones ("ESC", "ENTER", "TAB", "BREAK" for Ctrl-Break).
std::optional<Keystroke> keystroke_named(const char* name);

class Keyboard {
 public:
  static constexpr std::int64_t kTapNs = 80'000'000;   // a key is down this long
  static constexpr std::int64_t kGapNs = 100'000'000;  // between two keystrokes typed in a row
  static constexpr std::int64_t kModifierLeadNs = 20'000'000;
  static constexpr std::int64_t kTypematicDelayNs = 500'000'000;
  static constexpr std::int64_t kTypematicPeriodNs = 91'743'119;  // 10.9 characters a second

  Keyboard(Scheduler& scheduler, KbdPort& port, BiosKeyboard& buffer);

  // Types a keystroke no earlier than at_ns, and after the keystroke typed
  // before it has been let go.
  void type(std::int64_t at_ns, const Keystroke& key);
  // Types it now (the panel, live).
  void type_now(const Keystroke& key) { type(scheduler_.now_ns(), key); }

  void set_break_hook(std::function<void()> hook) { break_hook_ = std::move(hook); }
  bool idle() const { return wire_.empty(); }
  // Whether a keystroke typed so far has yet to put its entry into the
  // BIOS buffer.
  bool entries_to_come() const;
  // When the keystroke typed last is over and the next may start.
  std::int64_t free_from_ns() const { return free_from_ns_; }

 private:
  struct WireEvent {
    std::int64_t t_ns;
    std::uint8_t code;  // byte to the controller
    bool to_buffer;     // also a BIOS buffer entry (a make code of the key itself)
    BiosKey entry;
    bool ctrl_break;
  };

  void fire();
  void schedule_next();

  Scheduler& scheduler_;
  KbdPort& port_;
  BiosKeyboard& buffer_;
  std::deque<WireEvent> wire_;
  std::int64_t free_from_ns_ = 0;  // when the next keystroke may start
  std::function<void()> break_hook_;
};

}  // namespace labpc
