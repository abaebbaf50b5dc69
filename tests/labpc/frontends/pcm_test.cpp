#include "labpc/frontends/pcm.h"

#include <gtest/gtest.h>

#include <vector>

namespace labpc {
namespace {

using Edge = Speaker::Edge;

// One sample lasts 10^9 / 44100 = 22,675.74 ns, or 10^7 units of 1/441 ns.
constexpr std::int64_t kSampleEndNs = 22'676;  // just past the end of sample 0

std::vector<std::int16_t> render(bool level, const std::vector<Edge>& edges, std::int64_t t_ns,
                                 const PcmOptions& options) {
  PcmRenderer renderer(level, 0, options);
  std::vector<std::int16_t> samples;
  renderer.render_until(edges, t_ns, [&](std::span<const std::int16_t> block) {
    samples.insert(samples.end(), block.begin(), block.end());
  });
  return samples;
}

constexpr PcmOptions kNoHighPass{0.5, 0.0};

TEST(PcmRenderer, EachSampleIsTheMeanLevelOverItsInterval) {
  // value = round(0.5 · (2m − 1) · 32767), m = time high / 10^7 units.
  struct Case {
    std::vector<Edge> edges;
    std::vector<std::int16_t> expected;
  };
  const Case kCases[] = {
      {{{0, true}}, {16384}},                       // m = 1: 16383.5, rounded away from 0
      {{{5'669, true}}, {8192}},                    // up at 2,500,029 units: m = 0.7499971
      {{{11'338, true}}, {0}},                      // up at 5,000,058 units: m = 0.4999942, value −0.19
      {{{22'675, true}}, {-16382}},                 // up at 9,999,675 units: m = 0.0000325
      {{{1'000, true}, {2'000, false}}, {-14938}},  // 441,000 units high: m = 0.0441
      // Across the boundary: 10^7 − 8,820,000 units high in sample 0
      // (m = 0.118), 13,230,000 − 10^7 in sample 1 (m = 0.323).
      {{{20'000, true}, {30'000, false}}, {-12517, -5800}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.edges.front().t_ns);
    EXPECT_EQ(
        render(false, c.edges, kSampleEndNs * static_cast<std::int64_t>(c.expected.size()), kNoHighPass),
        c.expected);
  }
}

TEST(PcmRenderer, SampleCountFollowsVirtualTimeExactly) {
  struct Case {
    std::int64_t duration_ns;
    std::int64_t samples;
  };
  const Case kCases[] = {
      {22'675, 0},
      {22'676, 1},
      {1'000'000'000, 44'100},
      {3'600'000'000'000, 158'760'000},  // an hour: no drift
  };
  for (const Case& c : kCases)
    EXPECT_EQ(PcmRenderer::whole_samples(c.duration_ns), c.samples) << c.duration_ns;
}

TEST(PcmRenderer, StepsOfAnySizeGiveTheSameSamples) {
  // A 440 Hz square (count 4545: high 1,136,500 ns, low 1,136,000 ns) for
  // one second, rendered at once and in uneven steps.
  std::vector<Edge> edges;
  for (std::int64_t t = 0; t < 1'000'000'000; t += 2'272'500) {
    edges.push_back({t, true});
    if (t + 1'136'500 < 1'000'000'000) edges.push_back({t + 1'136'500, false});
  }
  const std::vector<std::int16_t> at_once = render(false, edges, 1'000'000'000, PcmOptions{});
  ASSERT_EQ(at_once.size(), 44'100u);

  PcmRenderer renderer(false, 0);
  std::vector<std::int16_t> stepped;
  std::size_t next = 0;
  for (std::int64_t t = 0; t < 1'000'000'000 + 7'777'777; t += 7'777'777) {
    const std::int64_t until = std::min<std::int64_t>(t, 1'000'000'000);
    const std::size_t first = next;
    while (next < edges.size() && edges[next].t_ns <= until) ++next;
    renderer.render_until(std::span<const Edge>(edges).subspan(first, next - first), until,
                          [&](std::span<const std::int16_t> block) {
                            stepped.insert(stepped.end(), block.begin(), block.end());
                          });
  }
  EXPECT_EQ(stepped, at_once);
}

TEST(PcmRenderer, HeldLevelSettlesToSilence) {
  // At rest, high or low, the speaker is silent.
  for (bool level : {false, true}) {
    const std::vector<std::int16_t> rest = render(level, {}, 100'000'000, PcmOptions{});
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 0), static_cast<std::ptrdiff_t>(rest.size())) << level;
  }
  // A step from low to high jumps by twice the amplitude, to full scale, and
  // decays with the 5 Hz pole: after one second by e^(−2π·5) ≈ 2·10^−14.
  const std::vector<std::int16_t> step = render(false, {{0, true}}, 1'000'000'000, PcmOptions{});
  EXPECT_EQ(step.front(), 32767);
  EXPECT_EQ(step.back(), 0);
}

}  // namespace
}  // namespace labpc
