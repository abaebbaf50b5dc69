#pragma once

// Keys typed at the front panel, passed on to the simulated PC's keyboard
// for the programs that read keys.

#include "labpc/devices/keyboard.h"

namespace labpc {

// Types the key (an ncurses key code) now, as the keystroke that makes it
// on the PC. Returns false for a key the PC's keyboard has no keystroke for.
bool type_panel_key(Keyboard& keyboard, int key);

}  // namespace labpc
