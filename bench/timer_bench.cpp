// Speed of the interrupt-driven programs in fast mode: a whole cycle of the
// traffic light, a melody of 100 notes, and the same melody rendered to a
// WAV file.
//
//   build/bench/timer_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "labpc/core/machine.h"
#include "labpc/frontends/keys.h"
#include "labpc/frontends/wav.h"
#include "labpc/programs.h"

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

// One cycle of 30 s: a vehicle seen by the first idle pass and gone before
// phase 1 samples again, ESC held over the cycle's end.
void AmpelOneCycle(benchmark::State& state) {
  const labpc::ProgramInfo* ampel = labpc::find_program("ampel");
  std::int64_t virtual_ns = 0;
  for (auto _ : state) {
    labpc::Machine machine(labpc::MachineConfig{.wiring = labpc::Wiring::VehicleRequest});
    machine.vehicle_request().set(true);
    machine.scheduler.set_handler(labpc::Slot::Scenario,
                                  [&machine] { machine.vehicle_request().set(false); });
    machine.scheduler.schedule_abs(labpc::Slot::Scenario, 30'000);
    labpc::type_keys(machine.keyboard, 29 * kSecondNs, labpc::parse_keys("\\e"), 3 * kSecondNs);
    const auto result = machine.run(ampel->entry);
    virtual_ns += result.end_ns;
  }
  state.counters["virtual_s_per_run"] =
      static_cast<double>(virtual_ns) / 1e9 / static_cast<double>(state.iterations());
}
BENCHMARK(AmpelOneCycle)->Unit(benchmark::kMicrosecond);

// "8" (the shortest note value) and 100 notes, then ESC.
std::string hundred_notes() {
  std::string keys = "8";
  for (int i = 0; i < 100; ++i) {
    const char note = static_cast<char>('A' + i % 36);
    if (note == '\\') keys.push_back('\\');
    keys.push_back(note);
  }
  return keys + "\\e";
}

void TunelabMelody(benchmark::State& state, bool wav) {
  const labpc::ProgramInfo* tunelab = labpc::find_program("tunelab");
  const auto keys = labpc::parse_keys(hundred_notes());
  const std::string path = "/tmp/labpc-bench-" + std::to_string(::getpid()) + ".wav";
  std::int64_t virtual_ns = 0;
  for (auto _ : state) {
    labpc::Machine machine(labpc::MachineConfig{.wiring = labpc::Wiring::Speaker});
    labpc::type_keys(machine.keyboard, 0, keys);
    machine.speaker.set_recording(wav);
    std::unique_ptr<labpc::WavWriter> writer;
    if (wav) {
      writer = std::make_unique<labpc::WavWriter>(machine.speaker, path);
      machine.speaker.on_backlog(1 << 16, [&] { writer->advance_to(machine.clock.now_ns()); });
    }
    const auto result = machine.run(tunelab->entry);
    if (writer) writer->finish(result.end_ns);
    virtual_ns += result.end_ns;
  }
  std::remove(path.c_str());
  state.counters["virtual_s_per_run"] =
      static_cast<double>(virtual_ns) / 1e9 / static_cast<double>(state.iterations());
}
void TunelabHundredNotes(benchmark::State& state) { TunelabMelody(state, false); }
void TunelabHundredNotesToWav(benchmark::State& state) { TunelabMelody(state, true); }
BENCHMARK(TunelabHundredNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(TunelabHundredNotesToWav)->Unit(benchmark::kMillisecond);

}  // namespace
