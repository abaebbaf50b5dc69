// The speaker's sound for a whole melody: 100 notes of 400 × 2.5 ms = 1 s
// each, at pitches from 110 Hz to 880 Hz, as counter 0 plays them in mode 3.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "labpc/frontends/pcm.h"
#include "labpc/frontends/wav.h"

namespace labpc {
namespace {

constexpr int kNotes = 100;
constexpr std::int64_t kNoteNs = 400 * 2'500'000;  // 1 s
constexpr std::int64_t kMelodyNs = kNotes * kNoteNs;

// Counts for 110 Hz to 880 Hz in even steps of pitch: 2,000,000 / 110 =
// 18182 down to 2,000,000 / 880 = 2273.
std::vector<std::int64_t> melody_counts() {
  std::vector<std::int64_t> counts;
  for (int note = 0; note < kNotes; ++note) {
    const double hz = 110.0 * std::pow(2.0, 3.0 * (note * 37 % kNotes) / (kNotes - 1));
    counts.push_back(std::llround(2'000'000.0 / hz));
  }
  return counts;
}

// Mode 3: high for (count + 1) / 2 ticks, low for count / 2.
void play_melody(Clock& clock, Line& out) {
  std::int64_t note_start = 0;
  for (std::int64_t count : melody_counts()) {
    const std::int64_t high_ns = (count + 1) / 2 * kCounterClockPeriodNs;
    const std::int64_t low_ns = count / 2 * kCounterClockPeriodNs;
    for (std::int64_t t = note_start; t < note_start + kNoteNs; t += high_ns + low_ns) {
      clock.set_ns(t);
      out.set(true);
      clock.set_ns(std::min(t + high_ns, note_start + kNoteNs));
      out.set(false);
    }
    note_start += kNoteNs;
  }
  clock.set_ns(kMelodyNs);
}

std::vector<Speaker::Edge> melody_edges() {
  Clock clock;
  Line out;
  Speaker speaker(clock);
  speaker.connect(out);
  play_melody(clock, out);
  const Speaker::ReaderId reader = speaker.add_reader();
  std::vector<Speaker::Edge> edges;
  speaker.take_edges_until(reader, kMelodyNs, edges);
  return edges;
}

// The box filter and high-pass alone, samples thrown away.
void BM_RenderMelody(benchmark::State& state) {
  const std::vector<Speaker::Edge> edges = melody_edges();
  std::int64_t checksum = 0;
  for (auto _ : state) {
    PcmRenderer renderer(false, 0);
    renderer.render_until(edges, kMelodyNs,
                          [&](std::span<const std::int16_t> block) { checksum += block[0]; });
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(state.iterations() * PcmRenderer::whole_samples(kMelodyNs));
  state.counters["edges"] = static_cast<double>(edges.size());
}
BENCHMARK(BM_RenderMelody)->Unit(benchmark::kMillisecond);

// Recording the edges on the speaker, then the whole WAV file written,
// synced and renamed into place.
void BM_MelodyToWav(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "labpc_sound_bench.wav").string();
  for (auto _ : state) {
    Clock clock;
    Line out;
    Speaker speaker(clock);
    speaker.connect(out);
    play_melody(clock, out);
    write_wav(speaker, path, kMelodyNs);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * PcmRenderer::whole_samples(kMelodyNs));
}
BENCHMARK(BM_MelodyToWav)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace labpc
