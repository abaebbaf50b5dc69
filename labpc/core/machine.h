#pragma once

// The simulated lab PC: every device, and the only place they are wired.

#include <cstdint>
#include <optional>

#include "labpc/console/console.h"
#include "labpc/core/clock.h"
#include "labpc/core/diagnostics.h"
#include "labpc/core/io_bus.h"
#include "labpc/core/line.h"
#include "labpc/core/scheduler.h"
#include "labpc/cpu/cpu.h"
#include "labpc/devices/card_memory.h"
#include "labpc/devices/converter.h"
#include "labpc/devices/kbd_port.h"
#include "labpc/devices/keyboard.h"
#include "labpc/devices/motor.h"
#include "labpc/devices/pic8259.h"
#include "labpc/devices/pit8253.h"
#include "labpc/devices/ppi8255.h"
#include "labpc/devices/speaker.h"
#include "labpc/dos/bios_keyboard.h"
#include "labpc/dos/conio.h"
#include "labpc/dos/dos.h"
#include "labpc/dos/runtime.h"
#include "labpc/dos/stdio.h"
#include "labpc/graphics/bgi.h"

namespace labpc {

// What the lab set-up of a program connects to the card's inputs.
enum class Wiring {
  None,            // nothing on the 8255's inputs: every line reads 1
  Switches,        // eight switches on port B (the running lights)
  VehicleRequest,  // the vehicle request on port B bit 7, active low (the traffic light)
  Speaker,         // nothing on the 8255; counter 0 drives the speaker (the tone player)
  Converter,       // the converter section on port C's low lines and 0x308-0x30B (the waveform station)
  MotorDrive,      // ports A and B drive the card memory, whose phase outputs drive the motor; the
                   // motor's light barrier is IRQ11; counter 2 runs on the 2 MHz clock (the motor drive)
};

struct MachineConfig {
  Wiring wiring = Wiring::None;
  CpuTiming timing{};
  // The graphics adapter and the screen initgraph opens. Without one the PC
  // has no graphics hardware: initgraph reports grNotDetected.
  std::optional<BgiConfig> graphics;
};

struct RunResult {
  enum class End { Exit, TimeLimit, User, Deadlock };
  End end = End::Exit;
  std::uint8_t exit_code = 0;
  std::int64_t end_ns = 0;
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs a program on this machine until it ends, or until the run is
  // stopped from outside (the Stop slot, the panel, a wait without end).
  // Falling off the end of the entry counts as exit code 0.
  RunResult run(void (*entry)());

  // Schedules the end of the run at a virtual time.
  void stop_at(std::int64_t t_ns) { scheduler.schedule_abs(Slot::Stop, t_ns); }

  const MachineConfig& config() const { return config_; }

  // Whether a person can type at the PC while it runs (the panel, the
  // window): then a key wait with nothing else to bring a key waits for
  // them instead of ending the run.
  void set_live_keys(bool live) { live_keys_ = live; }

  // Board inputs.
  Signal<std::uint8_t>& switches() { return switches_; }
  Line& vehicle_request() { return vehicle_request_; }  // true = a vehicle waits

  // The lamps on port A.
  Signal<PortLines>& lamps() { return ppi.output(Ppi8255::A); }

  Clock clock;
  Scheduler scheduler{clock};
  Diagnostics diagnostics;
  IoBus bus;
  Cpu cpu;
  Ppi8255 ppi{diagnostics};
  Pit8253 pit{scheduler, diagnostics};
  PicPair pics{diagnostics};
  Converter converter{clock, diagnostics};  // wired for the waveform station only
  Speaker speaker{clock};
  CardMemory card_memory{diagnostics};
  Motor motor{scheduler};
  KbdPort kbd_port{diagnostics};
  BiosKeyboard bios_keyboard;
  Keyboard keyboard{scheduler, kbd_port, bios_keyboard};
  Console console;
  Dos dos{cpu, console, bios_keyboard};
  Stdio stdio{cpu, console, dos};
  Runtime runtime{cpu};
  Conio conio{cpu, console, dos};
  // The font is read from the console fonts when a program first opens
  // graphics.
  Bgi graphics;

 private:
  void wire();

  MachineConfig config_;
  bool live_keys_ = false;
  Signal<std::uint8_t> switches_{0x00};
  Line vehicle_request_{false};
};

// The machine the platform calls of the program reach. A run binds its
// machine for its length; bindings nest, so a test can run a machine inside
// another's run.
Machine& current_machine();

class MachineBinding {
 public:
  explicit MachineBinding(Machine& machine);
  ~MachineBinding();
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  Machine* previous_;
};

}  // namespace labpc
