#pragma once

// The eight programs of the lab and what each one's set-up wires to the card.

#include <span>
#include <string_view>

#include "labpc/core/machine.h"

namespace labpc {

struct ProgramInfo {
  const char* name;
  void (*entry)();
  Wiring wiring;
  const char* summary;
  // Whether the program reads the keyboard: then keys typed at the panel go
  // to the PC, otherwise they may operate the card's inputs.
  bool reads_keys;
  // Whether the program may open the graphics screen: then a window is
  // looked for in real time.
  bool draws_graphics = false;
};

std::span<const ProgramInfo> programs();
const ProgramInfo* find_program(std::string_view name);

}  // namespace labpc
