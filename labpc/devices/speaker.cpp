#include "labpc/devices/speaker.h"

#include <algorithm>
#include <cassert>

namespace labpc {

namespace {

constexpr std::int64_t kMillihertzTimesNs = 1'000'000'000'000;  // 1 Hz = 1000 mHz over 10^9 ns

// Dropped slots are erased once there are this many and they are the
// majority: rare enough to cost nothing, often enough to bound memory.
constexpr std::size_t kEraseBatch = 4096;

}  // namespace

void Speaker::connect(Line& out) {
  initial_level_ = out.level();
  level_ = initial_level_;
  out.observe([this](const bool& level) { record(level); });
}

Speaker::ReaderId Speaker::add_reader() {
  reader_next_.push_back(first_held_);
  return reader_next_.size() - 1;
}

void Speaker::remove_reader(ReaderId reader) {
  assert(reader < reader_next_.size());
  reader_next_[reader] = kRemoved;
  drop_taken();
}

bool Speaker::level_after(std::uint64_t edge_number) const {
  // Edge 0 flips the initial level, edge 1 flips it back, and so on.
  return (edge_number % 2 == 0) != initial_level_;
}

bool Speaker::reader_level(ReaderId reader) const {
  assert(reader < reader_next_.size());
  const std::uint64_t next = reader_next_[reader];
  return next == 0 ? initial_level_ : level_after(next - 1);
}

void Speaker::record(bool level) {
  // The clock never goes backwards, but a change must not land before a
  // time a reader has already rendered, or that reader would lose it.
  std::int64_t t_ns = std::max(clock_.now_ns(), taken_until_ns_);
  if (edge_count_ > 0) t_ns = std::max(t_ns, recent_ns_[0]);

  level_ = level;
  ++edge_count_;
  recent_ns_ = {t_ns, recent_ns_[0], recent_ns_[1]};
  if (!recording_) {
    // Nobody will render the sound: count the edge, hold nothing.
    first_held_ = edge_count_;
    return;
  }
  times_.push_back(t_ns);

  if (backlog_handler_ && held_edges() >= backlog_next_) {
    backlog_handler_();
    backlog_next_ = held_edges() + backlog_edges_;
  }
}

void Speaker::take_edges_until(ReaderId reader, std::int64_t t_ns, std::vector<Edge>& out) {
  assert(reader < reader_next_.size());
  std::uint64_t& next = reader_next_[reader];
  assert(next != kRemoved);
  const std::uint64_t end = first_held_ + held_edges();
  while (next < end) {
    const std::int64_t edge_ns = times_[head_ + static_cast<std::size_t>(next - first_held_)];
    if (edge_ns > t_ns) break;
    out.push_back(Edge{edge_ns, level_after(next)});
    ++next;
  }
  taken_until_ns_ = std::max(taken_until_ns_, t_ns);
  drop_taken();
}

void Speaker::drop_taken() {
  const std::uint64_t slowest = *std::min_element(reader_next_.begin(), reader_next_.end());
  if (slowest == kRemoved) return;
  head_ += static_cast<std::size_t>(slowest - first_held_);
  first_held_ = slowest;
  if (head_ >= kEraseBatch && head_ * 2 > times_.size()) {
    times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

void Speaker::on_backlog(std::size_t edges, std::function<void()> handler) {
  backlog_edges_ = std::max<std::size_t>(edges, 1);
  backlog_next_ = held_edges() + backlog_edges_;
  backlog_handler_ = std::move(handler);
}

Speaker::State Speaker::snapshot() const {
  State state;
  state.level = level_;
  state.edge_count = edge_count_;
  state.last_edge_ns = edge_count_ > 0 ? recent_ns_[0] : -1;
  if (edge_count_ >= 3) state.period_ns = recent_ns_[0] - recent_ns_[2];
  // A square wave changes every half period; a full period without a change
  // means the tone has stopped.
  const bool sounding = state.period_ns > 0 && clock_.now_ns() - state.last_edge_ns <= state.period_ns;
  if (sounding) state.frequency_millihertz = kMillihertzTimesNs / state.period_ns;
  return state;
}

}  // namespace labpc
