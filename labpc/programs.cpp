/*
 * Keeps a table, built at compile time, that ties a program's name to its entry function, wiring
 * and panel settings. A caller lists the rows through a span or looks one up by name; nothing here
 * starts a program. Both routes point into the same static storage, which stays valid for the
 * whole run and must not be freed.
 */
#include "labpc/programs.h"

#include <array>

#include "ampel/ampel.h"
#include "chaser/chasecount.h"
#include "chaser/chaser.h"
#include "drivelab/drivelab.h"
#include "greeting/greeting.h"
#include "tunelab/tunelab.h"
#include "wavelab/wavelab.h"
#include "wavelab/xferimage.h"

namespace labpc {

namespace {

// The values go by position, the last two being reads_keys and draws_graphics. Only the wavelab
// row gives the last one; the others keep its default, false.
constexpr std::array kPrograms{
    ProgramInfo{"chaser", &chaser::run_chaser, Wiring::Switches,
                "running light: lamps on port A, switches on port B, 0xFF ends it", false},
    ProgramInfo{"chasecount", &chaser::run_chasecount, Wiring::Switches,
                "running light that also writes its step count to the console", false},
    ProgramInfo{"tunelab", &tunelab::run_tunelab, Wiring::Speaker,
                "tone player: type notes A to d and note values 1 to 8, ESC plays them", true},
    ProgramInfo{"ampel", &ampel::run_ampel, Wiring::VehicleRequest,
                "traffic light: a vehicle request on port B bit 7 runs the cycle, ESC ends it", true},
    ProgramInfo{"drivelab", &drivelab::run_drivelab, Wiring::MotorDrive,
                "motor drive: loads the phase tables, steps the motor by interrupt; keys s, w, z, e", true},
    ProgramInfo{"greeting", &greeting::run_greeting, Wiring::None, "writes one line and ends", false},
    ProgramInfo{"wavelab", &wavelab::run_wavelab, Wiring::Converter,
                "waveform station: waves to the DAC, samples from the ADC, the curve on screen", true, true},
    ProgramInfo{"xferimage", &wavelab::run_xferimage, Wiring::Converter,
                "the transfer module's earlier image: sets the converter mode and returns", false},
};

}  // namespace

std::span<const ProgramInfo> programs() { return kPrograms; }

// Compares whole names, case included, so "Ampel" finds nothing and gives null. The first match
// wins, so a duplicate row further down would never be found.
const ProgramInfo* find_program(std::string_view name) {
  for (const auto& program : kPrograms) {
    if (name == program.name) return &program;
  }
  return nullptr;
}

}  // namespace labpc
