#include "labpc/programs.h"

#include <array>

#include "chaser/chasecount.h"
#include "chaser/chaser.h"
#include "greeting/greeting.h"

namespace labpc {

namespace {

constexpr std::array kPrograms{
    ProgramInfo{"chaser", &chaser::run_chaser, Wiring::Switches,
                "running light: lamps on port A, switches on port B, 0xFF ends it", false},
    ProgramInfo{"chasecount", &chaser::run_chasecount, Wiring::Switches,
                "running light that also writes its step count to the console", false},
    ProgramInfo{"greeting", &greeting::run_greeting, Wiring::None, "writes one line and ends", false},
};

}  // namespace

std::span<const ProgramInfo> programs() { return kPrograms; }

const ProgramInfo* find_program(std::string_view name) {
  for (const auto& program : kPrograms) {
    if (name == program.name) return &program;
  }
  return nullptr;
}

}  // namespace labpc
