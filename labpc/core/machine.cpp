#include "labpc/core/machine.h"

#include "labpc/core/error.h"

namespace labpc {

namespace {

Machine* g_bound = nullptr;

// The card at I/O base 0x300.
constexpr std::uint16_t kPpiBase = 0x300;
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint16_t kPitBase = 0x304;
constexpr std::uint16_t kConverterBase = 0x308;
// Counter 2's OUT is the card's IRQ10.
constexpr unsigned kCounter2Irq = 10;
constexpr std::uint8_t kVehicleRequestBit = 0x80;
// The motor's light barrier is the card's IRQ11.
constexpr unsigned kLightIrq = 11;

// A port line the 8255A does not drive is pulled up to 1 on the card.
constexpr std::uint8_t card_levels(const PortLines& lines) {
  return static_cast<std::uint8_t>(lines.value | ~lines.driven);
}

}  // namespace

Machine::Machine(const MachineConfig& config)
    : cpu(scheduler, bus, diagnostics, config.timing),
      graphics(config.graphics.value_or(BgiConfig{.display_available = false}),
               [] { return Font8x8::load(); }),
      config_(config) {
  wire();
}

void Machine::wire() {
  bus.map(kPpiBase, 4, ppi);
  bus.map(kKeyboardData, 1, kbd_port);
  bus.map(kPitBase, 4, pit);
  bus.map(PicPair::kMasterBase, 2, pics.master());
  bus.map(PicPair::kSlaveBase, 2, pics.slave());
  cpu.set_interrupt_source(&pics);
  pit.out(2).observe([this](const bool& level) { pics.request_irq(kCounter2Irq, level); });
  // On the converter's set-up counter 0 is the DAC's output clock, and no
  // speaker is on it.
  if (config_.wiring != Wiring::Converter) speaker.connect(pit.out(0));
  // A key can still come from keystrokes typed and not yet in the buffer,
  // from a scenario event still to come, or from a person at the panel or
  // the window; a run with a time limit waits for its limit instead.
  dos.set_no_key_can_come([this] {
    return !keyboard.entries_to_come() && scheduler.when_ns(Slot::Scenario) == kNever && !live_keys_ &&
           scheduler.when_ns(Slot::Stop) == kNever;
  });
  // The BIOS's keyboard handler calls INT 1Bh on Ctrl-Break.
  keyboard.set_break_hook([this] { cpu.raise_from_hardware(Dos::kCtrlBreakVector); });

  switch (config_.wiring) {
    case Wiring::None:
    case Wiring::Speaker:
      break;
    case Wiring::Switches:
      ppi.set_pin_reader(Ppi8255::B, [this] { return switches_.level(); });
      break;
    case Wiring::VehicleRequest:
      // Active low: the line reads 0 while a vehicle waits; the other lines
      // are not wired and read 1.
      ppi.set_pin_reader(Ppi8255::B, [this] {
        return static_cast<std::uint8_t>(vehicle_request_.level() ? 0xFF & ~kVehicleRequestBit : 0xFF);
      });
      break;
    case Wiring::Converter:
      // The converter's registers at 0x308-0x30B, its control lines on port
      // C's low half, counter 0 as its output clock and counter 1 as its
      // sampling clock. Every port C line is pulled low on the converter
      // board (the upper half is not used); ports A and B are not wired and
      // read 1.
      bus.map(kConverterBase, 4, converter);
      bus.map_word(kConverterBase, converter);
      bus.map_word(kConverterBase + 2, converter);
      ppi.set_pin_reader(Ppi8255::C, [] { return std::uint8_t{0x00}; });
      ppi.output(Ppi8255::C).observe([this](const PortLines& lines) { converter.set_control_lines(lines); });
      pit.out(0).observe([this](const bool& level) { converter.set_output_clock(level); });
      pit.out(1).observe([this](const bool& level) { converter.set_sampling_clock(level); });
      break;
    case Wiring::MotorDrive:
      // Counter 2 is jumpered to the 2 MHz clock, so that the count is the
      // step clock's period in 500 ns units.
      pit.set_clock_source(2, Pit8253::ClockSource::Clock2MHz);
      card_memory.set_port_a(card_levels(ppi.output(Ppi8255::A).level()));
      card_memory.set_port_b(card_levels(ppi.output(Ppi8255::B).level()));
      ppi.output(Ppi8255::A).observe([this](const PortLines& lines) {
        card_memory.set_port_a(card_levels(lines));
      });
      ppi.output(Ppi8255::B).observe([this](const PortLines& lines) {
        card_memory.set_port_b(card_levels(lines));
      });
      motor.reset(card_memory.phases().level().sine, card_memory.phases().level().cosine);
      card_memory.phases().observe(
          [this](const CardMemory::Phases& phases) { motor.set_phases(phases.sine, phases.cosine); });
      motor.light().observe([this](const bool& level) { pics.request_irq(kLightIrq, level); });
      break;
  }

  scheduler.set_handler(Slot::Stop, [] { throw RunStopped{RunStopped::Why::TimeLimit}; });
}

RunResult Machine::run(void (*entry)()) {
  MachineBinding binding(*this);
  RunResult result;
  try {
    entry();
    result.end = RunResult::End::Exit;
  } catch (const ProgramExit& exit) {
    result.end = RunResult::End::Exit;
    result.exit_code = exit.code;
  } catch (const RunStopped& stopped) {
    switch (stopped.why) {
      case RunStopped::Why::TimeLimit:
        result.end = RunResult::End::TimeLimit;
        break;
      case RunStopped::Why::User:
        result.end = RunResult::End::User;
        break;
      case RunStopped::Why::Deadlock:
        result.end = RunResult::End::Deadlock;
        break;
    }
  }
  result.end_ns = cpu.now_ns();
  return result;
}

Machine& current_machine() { return *g_bound; }

MachineBinding::MachineBinding(Machine& machine) : previous_(g_bound) { g_bound = &machine; }
MachineBinding::~MachineBinding() { g_bound = previous_; }

}  // namespace labpc
