// The waveform station's host time: the three waveforms over the whole
// buffer, a full redraw of its screen, a PNG frame of it, the two transfers
// through the simulated converter, and a key's whole cycle (the action, the
// clear, the redraw, and the PNG frame --png takes before the next key).
//
//   build/bench/wavelab_bench

#include <benchmark/benchmark.h>

#include <cstdint>

#include "labpc/core/machine.h"
#include "labpc/frontends/keys.h"
#include "labpc/frontends/png.h"
#include "labpc/programs.h"
#include "platform/graphics.h"
#include "wavelab/wavelab.h"

namespace {

// The station's program object on a PC wired as its lab set-up has it, with
// graphics open at the size given.
struct Station {
  labpc::Machine machine;
  labpc::MachineBinding binding{machine};
  wavelab::Wavelab station;

  explicit Station(int width = 640, int height = 480)
      : machine(labpc::MachineConfig{.wiring = labpc::Wiring::Converter,
                                     .graphics = labpc::BgiConfig{.width = width, .height = height}}) {
    station.graphinit();
  }
  void redraw() {
    labpc::cleardevice();
    station.koordinaten();
    station.messkurve();
  }
};

void Sinus(benchmark::State& state) {
  Station s;
  for (auto _ : state) {
    s.station.sinus();
    benchmark::DoNotOptimize(s.station.werte.data());
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(Sinus)->Unit(benchmark::kMicrosecond);

void Rechteck(benchmark::State& state) {
  Station s;
  for (auto _ : state) {
    s.station.rechteck();
    benchmark::DoNotOptimize(s.station.werte.data());
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(Rechteck)->Unit(benchmark::kMicrosecond);

void Zufall(benchmark::State& state) {
  Station s;
  for (auto _ : state) {
    s.station.zufall();
    benchmark::DoNotOptimize(s.station.werte.data());
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(Zufall)->Unit(benchmark::kMicrosecond);

// cleardevice, the axes and labels, and the 4095 segments of the sine.
void FullRedraw(benchmark::State& state) {
  Station s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  s.station.sinus();
  for (auto _ : state) {
    s.redraw();
    benchmark::DoNotOptimize(s.machine.graphics.framebuffer().pixels().data());
  }
}
BENCHMARK(FullRedraw)->Args({640, 480})->Args({1024, 768})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);

void PngOfTheSineScreen(benchmark::State& state) {
  Station s;
  s.station.sinus();
  s.redraw();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = labpc::encode_png(s.machine.graphics.framebuffer(), s.machine.graphics.palette()).size();
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PngOfTheSineScreen)->Unit(benchmark::kMicrosecond);

// 4113 port accesses, and the DAC stepping while the clock runs.
void WriteDA(benchmark::State& state) {
  Station s;
  s.station.sinus();
  for (auto _ : state) s.station.WriteDA();
}
BENCHMARK(WriteDA)->Unit(benchmark::kMicrosecond);

// 4096 conversions at 27.5 us, some 104,000 status reads: 112.6 ms of
// virtual time each.
void ReadAD(benchmark::State& state) {
  Station s;
  s.station.sinus();
  s.station.WriteDA();
  for (auto _ : state) {
    s.station.ReadAD();
    benchmark::DoNotOptimize(s.station.werte.data());
  }
}
BENCHMARK(ReadAD)->Unit(benchmark::kMicrosecond);

// One pass of the station's loop for a key, as a user meets it: the action,
// the clear and the full redraw at 640x480, with or without the PNG frame.
void KeyCycle(benchmark::State& state, char key, bool png) {
  Station s;
  s.station.sinus();
  s.station.WriteDA();
  for (auto _ : state) {
    switch (key) {
      case 's':
        s.station.sinus();
        break;
      case 'r':
        s.station.rechteck();
        break;
      case 'z':
        s.station.zufall();
        break;
      case '1':
        s.station.ReadAD();
        break;
      case '2':
        s.station.WriteDA();
        break;
    }
    s.redraw();
    if (png)
      benchmark::DoNotOptimize(
          labpc::encode_png(s.machine.graphics.framebuffer(), s.machine.graphics.palette()));
  }
}
BENCHMARK_CAPTURE(KeyCycle, s, 's', false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyCycle, r, 'r', false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyCycle, z, 'z', false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyCycle, 2, '2', false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyCycle, 1, '1', false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KeyCycle, s_with_png, 's', true)->Unit(benchmark::kMicrosecond);

// The whole program for "s", "2", "1", "x" in fast mode, from power-on to
// its exit, with the draw log and frames off.
void WholeRunS21x(benchmark::State& state) {
  const labpc::ProgramInfo* wavelab = labpc::find_program("wavelab");
  for (auto _ : state) {
    labpc::Machine machine(
        labpc::MachineConfig{.wiring = labpc::Wiring::Converter, .graphics = labpc::BgiConfig{}});
    labpc::type_keys(machine.keyboard, 0, labpc::parse_keys("s21x"));
    benchmark::DoNotOptimize(machine.run(wavelab->entry));
  }
}
BENCHMARK(WholeRunS21x)->Unit(benchmark::kMillisecond);

}  // namespace
