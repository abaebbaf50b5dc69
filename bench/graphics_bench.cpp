// The waveform station's screen: how long a full redraw and a PNG frame
// take. Run: build-bench/bench/graphics_bench

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "labpc/frontends/png.h"
#include "labpc/graphics/bgi.h"

namespace labpc {
namespace {

constexpr int kPoints = 4096;  // 4095 segments

struct Scene {
  Bgi bgi{BgiConfig{}, Font8x8::load()};
  std::vector<int> xs, ys;
  std::array<std::string, 17> labels;

  Scene() {
    int driver = DETECT, mode = 0;
    bgi.initgraph(&driver, &mode, "");
    const int max_x = bgi.getmaxx(), max_y = bgi.getmaxy();
    // A signal that overshoots the screen at both ends, as a clipped
    // waveform does: y from about -maxy/2 to 3/2 maxy.
    for (int i = 0; i < kPoints; ++i) {
      xs.push_back(i * max_x / (kPoints - 1));
      ys.push_back(max_y / 2 - static_cast<int>(max_y * std::sin(i * 0.01)));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = std::to_string(i * 64);
  }

  void redraw() {
    const int max_x = bgi.getmaxx(), max_y = bgi.getmaxy(), mid = max_y / 2;
    bgi.setbkcolor(0);
    bgi.cleardevice();
    bgi.setcolor(63);
    bgi.line(0, mid, max_x, mid);
    bgi.line(0, 0, 0, max_y);
    for (int t = 1; t <= 16; ++t) bgi.line(t * max_x / 16, mid - 4, t * max_x / 16, mid + 4);
    for (int t = 0; t <= 16; ++t) bgi.outtextxy(t * max_x / 16, mid + 8, labels[t].c_str());
    bgi.setcolor(2);
    for (int i = 1; i < kPoints; ++i) bgi.line(xs[i - 1], ys[i - 1], xs[i], ys[i]);
  }
};

void FullRedraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.redraw();
    benchmark::DoNotOptimize(scene.bgi.framebuffer().pixels().data());
  }
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMicrosecond);

void EncodePng(benchmark::State& state) {
  Scene scene;
  scene.redraw();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = encode_png(scene.bgi.framebuffer(), scene.bgi.palette()).size();
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace labpc
