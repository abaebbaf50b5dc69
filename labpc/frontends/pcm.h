#pragma once

// Turns the speaker's edges into 16-bit PCM samples at 44.1 kHz, for the WAV
// writer and for live sound alike, so both sound the same.
//
// Sample k covers the virtual time [start + k·T, start + (k+1)·T) with
// T = 10^9 / 44100 ns, and is the mean level over that interval (a box
// filter, that is area sampling). The boundaries are kept exactly in integer
// units of 1/441 ns, where T is 10^7 units, so pitch and length come out
// exact however long the run, and the box filter keeps the aliasing of the
// square wave's harmonics low.
//
// The mean level m in [0, 1] is mapped to amplitude·(2m − 1) and then, by
// default, high-passed by one pole at a few hertz: a real speaker's cone
// settles back to rest under a held level, so a counter that stops with its
// output high falls silent instead of leaving a DC offset, and a note that
// starts or stops does not shift the whole wave off centre. A tone keeps its
// pitch and its square shape, with a droop of a few per cent per half period
// at the lowest notes. After a long rest the first half period of a tone can
// reach twice the amplitude, so the default amplitude is half of full scale.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "labpc/devices/speaker.h"

namespace labpc {

inline constexpr int kPcmSampleRate = 44100;

struct PcmOptions {
  double amplitude = 0.5;     // fraction of full scale for a held level on either side of rest
  double high_pass_hz = 5.0;  // corner of the speaker's settling; 0 keeps a held level as DC
};

class PcmRenderer {
 public:
  using Sink = std::function<void(std::span<const std::int16_t>)>;

  // Rendering starts at start_ns with the speaker at `level`.
  PcmRenderer(bool level, std::int64_t start_ns, const PcmOptions& options = {});

  // Renders every sample that ends at or before t_ns, given the edges that
  // came since the last call, in time order and none after t_ns (edges
  // before start_ns only set the level). Samples reach the sink in blocks of
  // at most kBlockSamples, and all of them before this returns.
  void render_until(std::span<const Speaker::Edge> edges, std::int64_t t_ns, const Sink& sink);

  std::int64_t samples() const { return sample_; }

  // How many whole samples fit into duration_ns.
  static std::int64_t whole_samples(std::int64_t duration_ns);

  static constexpr std::size_t kBlockSamples = 4096;

 private:
  // One sample is 10^7 units of 1/441 ns: 10^9 ns / 44100 = 10^7 / 441 ns.
  static constexpr std::int64_t kUnitsPerNs = 441;
  static constexpr std::int64_t kUnitsPerSample = 10'000'000;

  void advance_to_unit(std::int64_t unit, const Sink& sink);
  void emit(std::int64_t high_units, const Sink& sink);
  std::int64_t unit_of(std::int64_t t_ns) const;

  bool level_;
  std::int64_t start_ns_;
  double amplitude_;
  bool high_pass_;
  double pole_ = 0.0;  // y[n] = x[n] − x[n−1] + pole·y[n−1]

  std::int64_t sample_ = 0;      // the sample being accumulated
  std::int64_t unit_ = 0;        // time accounted for, in units since start
  std::int64_t high_units_ = 0;  // of the current sample, time spent high
  double x_previous_ = 0.0;
  double y_previous_ = 0.0;

  std::array<std::int16_t, kBlockSamples> block_{};
  std::size_t block_used_ = 0;
};

}  // namespace labpc
