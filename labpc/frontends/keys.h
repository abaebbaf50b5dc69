#pragma once

// Keys as a user writes them on the command line (--keys) and in scenario
// files: characters stand for themselves; \e is ESC, \n (or \r) Enter, \t
// Tab, \b Backspace, \\ and \{ the characters themselves; {NAME} a named
// key (ESC, ENTER, TAB, SPACE, BACKSPACE, F1 to F10, UP, DOWN, LEFT, RIGHT,
// HOME, END, PGUP, PGDN, INS, DEL, CTRL-A to CTRL-Z, BREAK for Ctrl-Break);
// {WAIT 500 ms} a pause before the next key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labpc/devices/keyboard.h"

namespace labpc {

struct KeyItem {
  Keystroke key{};
  std::int64_t wait_ns = 0;  // nonzero: a pause, no key
};

// Throws labpc::Error naming the problem and where it stands in the text.
std::vector<KeyItem> parse_keys(std::string_view text);

// Types the keys from at_ns on, one after the other.
void type_keys(Keyboard& keyboard, std::int64_t at_ns, const std::vector<KeyItem>& keys,
               std::int64_t hold_ns = 0);

}  // namespace labpc
