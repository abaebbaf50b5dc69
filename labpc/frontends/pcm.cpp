#include "labpc/frontends/pcm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace labpc {

namespace {

constexpr double kFullScale = 32767.0;

// Below this the high-pass output is inaudible; flushing it to zero keeps a
// long rest from decaying into denormals, which are slow on most hosts.
constexpr double kFlushToZero = 1e-12;

}  // namespace

PcmRenderer::PcmRenderer(bool level, std::int64_t start_ns, const PcmOptions& options)
    : level_(level),
      start_ns_(start_ns),
      amplitude_(options.amplitude),
      high_pass_(options.high_pass_hz > 0.0) {
  if (high_pass_) pole_ = std::exp(-2.0 * std::numbers::pi * options.high_pass_hz / kPcmSampleRate);
  // The speaker has been at rest at this level: the filter starts settled.
  x_previous_ = amplitude_ * (level_ ? 1.0 : -1.0);
}

std::int64_t PcmRenderer::whole_samples(std::int64_t duration_ns) {
  return duration_ns * kUnitsPerNs / kUnitsPerSample;
}

std::int64_t PcmRenderer::unit_of(std::int64_t t_ns) const {
  return (std::max(t_ns, start_ns_) - start_ns_) * kUnitsPerNs;
}

void PcmRenderer::render_until(std::span<const Speaker::Edge> edges, std::int64_t t_ns, const Sink& sink) {
  for (const Speaker::Edge& edge : edges) {
    advance_to_unit(unit_of(edge.t_ns), sink);
    level_ = edge.level;
  }
  advance_to_unit(unit_of(t_ns), sink);
  if (block_used_ > 0) {
    sink(std::span<const std::int16_t>(block_.data(), block_used_));
    block_used_ = 0;
  }
}

void PcmRenderer::advance_to_unit(std::int64_t unit, const Sink& sink) {
  if (unit <= unit_) return;  // an edge in the same unit as the last one
  std::int64_t sample_end = (sample_ + 1) * kUnitsPerSample;
  while (unit >= sample_end) {
    if (level_) high_units_ += sample_end - unit_;
    emit(high_units_, sink);
    high_units_ = 0;
    unit_ = sample_end;
    ++sample_;
    sample_end += kUnitsPerSample;
  }
  if (level_) high_units_ += unit - unit_;
  unit_ = unit;
}

void PcmRenderer::emit(std::int64_t high_units, const Sink& sink) {
  const double mean = static_cast<double>(high_units) / static_cast<double>(kUnitsPerSample);
  const double x = amplitude_ * (2.0 * mean - 1.0);
  double y = x;
  if (high_pass_) {
    y = x - x_previous_ + pole_ * y_previous_;
    if (std::abs(y) < kFlushToZero) y = 0.0;
    x_previous_ = x;
    y_previous_ = y;
  }
  block_[block_used_++] = static_cast<std::int16_t>(std::lround(std::clamp(y, -1.0, 1.0) * kFullScale));
  if (block_used_ == block_.size()) {
    sink(std::span<const std::int16_t>(block_.data(), block_used_));
    block_used_ = 0;
  }
}

}  // namespace labpc
