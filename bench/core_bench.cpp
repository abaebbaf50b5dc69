// Speed of the simulated lab PC: port accesses through the platform
// interface, and the running light in fast mode against the virtual time it
// covers.
//
//   build/bench/core_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <string>

#include "labpc/core/machine.h"
#include "labpc/frontends/trace.h"
#include "labpc/programs.h"
#include "platform/ports.h"

namespace {

void PortAccesses(benchmark::State& state, bool traced) {
  labpc::Machine machine(labpc::MachineConfig{.wiring = labpc::Wiring::Switches});
  const std::string path = "/tmp/labpc-bench-" + std::to_string(::getpid()) + ".trace";
  labpc::TraceWriter trace(path);
  if (traced) machine.cpu.set_port_observer(&trace);
  labpc::MachineBinding binding(machine);
  labpc::outportb(0x303, 0x8B);
  std::uint8_t value = 0;
  for (auto _ : state) {
    // Two accesses: the running light's read and write.
    value = static_cast<std::uint8_t>(value + labpc::inportb(0x301) + 1);
    labpc::outportb(0x300, value);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["accesses/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 2), benchmark::Counter::kIsRate);
}

void PortAccessesTraceOff(benchmark::State& state) { PortAccesses(state, false); }
void PortAccessesTraceOn(benchmark::State& state) { PortAccesses(state, true); }
BENCHMARK(PortAccessesTraceOff);
BENCHMARK(PortAccessesTraceOn);

// 1,000 steps of the chaser with the switches held, on the default 386.
void ChaserThousandSteps(benchmark::State& state) {
  const labpc::ProgramInfo* chaser = labpc::find_program("chaser");
  constexpr std::int64_t kStepNs = 2'000 + 655'359LL * 455;
  std::int64_t virtual_ns = 0;
  for (auto _ : state) {
    labpc::Machine machine(labpc::MachineConfig{.wiring = labpc::Wiring::Switches});
    machine.switches().set(0x80);
    machine.stop_at(1000 * kStepNs);
    const auto result = machine.run(chaser->entry);
    virtual_ns += result.end_ns;
  }
  // How many times faster than the virtual time it covers.
  state.counters["virtual_s_per_run"] =
      static_cast<double>(virtual_ns) / 1e9 / static_cast<double>(state.iterations());
  state.counters["speedup"] =
      benchmark::Counter(static_cast<double>(virtual_ns) / 1e9, benchmark::Counter::kIsRate);
}
BENCHMARK(ChaserThousandSteps)->Unit(benchmark::kMillisecond);

}  // namespace
