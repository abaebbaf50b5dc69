// Speed of the motor drive in fast mode: a stepping run with zeit = 1000,
// a 2 kHz step clock, the run loop asking for a key on every pass, against
// the virtual time it covers.
//
//   build/bench/drive_bench

#include <benchmark/benchmark.h>

#include <cstdint>

#include "labpc/core/machine.h"
#include "labpc/programs.h"

namespace {

constexpr std::int64_t kRunNs = 10'000'000'000;  // ten seconds of virtual time

void DrivelabRunZeit1000(benchmark::State& state) {
  const labpc::ProgramInfo* drivelab = labpc::find_program("drivelab");
  std::uint64_t ticks = 0;
  std::int64_t virtual_ns = 0;
  for (auto _ : state) {
    labpc::Machine machine(labpc::MachineConfig{labpc::Wiring::MotorDrive, {}});
    // "z1000", Enter, "s" waiting in the BIOS buffer at power-on.
    for (const auto& [character, scan] : {std::pair{'z', 0x2C},
                                          {'1', 0x02},
                                          {'0', 0x0B},
                                          {'0', 0x0B},
                                          {'0', 0x0B},
                                          {'\r', 0x1C},
                                          {'s', 0x1F}}) {
      machine.bios_keyboard.push({static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)});
    }
    machine.pit.out(2).observe([&](const bool& level) { ticks += level ? 1 : 0; });
    machine.stop_at(kRunNs);
    const auto result = machine.run(drivelab->entry);
    virtual_ns += result.end_ns;
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  // How many times faster than the virtual time it covers.
  state.counters["speedup"] =
      benchmark::Counter(static_cast<double>(virtual_ns) / 1e9, benchmark::Counter::kIsRate);
}
BENCHMARK(DrivelabRunZeit1000)->Unit(benchmark::kMillisecond);

}  // namespace
