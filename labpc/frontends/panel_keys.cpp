/*
 * Turns an ncurses key code into a keystroke for the simulated PC and types it at once. Keys with
 * an ncurses code of their own are matched first, then F1 to F10 by a name built in a loop, and
 * the rest is tried as plain ASCII.
 */
#include "labpc/frontends/panel_keys.h"

#include <curses.h>

#include <optional>

namespace labpc {

namespace {

std::optional<Keystroke> keystroke_of(int key) {
  switch (key) {
    case '\n':
    case '\r':
    case KEY_ENTER:
      return keystroke_named("ENTER");
    case KEY_BACKSPACE:
    case 0x7F:
      return keystroke_named("BACKSPACE");
    case KEY_UP:
      return keystroke_named("UP");
    case KEY_DOWN:
      return keystroke_named("DOWN");
    case KEY_LEFT:
      return keystroke_named("LEFT");
    case KEY_RIGHT:
      return keystroke_named("RIGHT");
    case KEY_HOME:
      return keystroke_named("HOME");
    case KEY_END:
      return keystroke_named("END");
    case KEY_PPAGE:
      return keystroke_named("PGUP");
    case KEY_NPAGE:
      return keystroke_named("PGDN");
    case KEY_IC:
      return keystroke_named("INS");
    case KEY_DC:
      return keystroke_named("DEL");
    case KEY_F(12):
      return keystroke_named("BREAK");
    default:
      break;
  }
  for (int n = 1; n <= 10; ++n) {
    if (key == KEY_F(n)) return keystroke_named(("F" + std::to_string(n)).c_str());
  }
  // Ctrl-C passes here as 3. Newline, carriage return and 0x7F were taken by the switch, and
  // ncurses' ERR, which is -1, falls through to nullopt.
  if (key >= 0x01 && key <= 0x7E) return keystroke_for(static_cast<std::uint8_t>(key));
  return std::nullopt;
}

}  // namespace

bool type_panel_key(Keyboard& keyboard, int key) {
  const auto keystroke = keystroke_of(key);
  if (!keystroke) return false;
  keyboard.type_now(*keystroke);
  return true;
}

}  // namespace labpc
