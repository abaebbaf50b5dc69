#pragma once

// The PC speaker as the card drives it: a loudspeaker on the OUT line of
// counter 0 of the 8253.
//
// Modelled: the speaker sees only the level of its line. Every change is
// recorded with the virtual time at which it happened, so the sound can be
// rendered later or alongside the run, exact to the nanosecond. Consumers
// (the WAV writer, live sound) each read the edges through a reader of
// their own; an edge every reader has taken is dropped, so a long run held
// in check by its consumers needs memory only for its backlog.
// Not modelled: the cone and the amplifier. What a real speaker does with a
// level held for long (it settles back to rest) is left to the renderers,
// which high-pass the levels.
//
// An edge is stored as its time only (8 bytes): a line changes only when its
// level flips, so the level after edge n follows from the level before the
// first edge and whether n is even.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "labpc/core/clock.h"
#include "labpc/core/line.h"

namespace labpc {

class Speaker {
 public:
  struct Edge {
    std::int64_t t_ns = 0;
    bool level = false;  // the level from t_ns on
    friend bool operator==(const Edge&, const Edge&) = default;
  };

  struct State {
    bool level = false;
    std::uint64_t edge_count = 0;    // every change since the line was connected
    std::int64_t last_edge_ns = -1;  // -1 before the first change
    std::int64_t period_ns = 0;      // between the last two changes in the same direction; 0 until known
    std::int64_t frequency_millihertz =
        0;  // 10^12 / period_ns; 0 once a whole period passes without a change
  };

  using ReaderId = std::size_t;

  explicit Speaker(const Clock& clock) : clock_(clock) {}
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Whether edges are held for readers at all. A run with no sound output
  // turns it off before it starts, so a long tone costs no memory.
  void set_recording(bool recording) { recording_ = recording; }

  // Takes the line's level as the level at rest and records its changes
  // from now on. Connect once.
  void connect(Line& out);

  // A new reader starts at the oldest edge still held: with no reader
  // registered, nothing is dropped, so a reader added after the run sees
  // the whole run.
  ReaderId add_reader();

  // A reader that is done (its consumer closed) stops holding edges. With
  // no reader left, the edges still held stay held.
  void remove_reader(ReaderId reader);

  // The level before the reader's next edge: where its rendering stands.
  bool reader_level(ReaderId reader) const;

  // Appends to out, in time order, every edge the reader has not taken that
  // lies at or before t_ns. A change recorded later is never placed before
  // a time some reader has already taken, so nothing is missed.
  void take_edges_until(ReaderId reader, std::int64_t t_ns, std::vector<Edge>& out);

  // Edges held because some reader has not taken them yet.
  std::size_t held_edges() const { return times_.size() - head_; }

  // Runs handler whenever the edges held reach `edges`, so that a consumer
  // can drain them as the run goes (the WAV writer in a fast run, which has
  // no pacer to call it). The handler is expected to take edges.
  void on_backlog(std::size_t edges, std::function<void()> handler);

  State snapshot() const;

 private:
  void record(bool level);
  bool level_after(std::uint64_t edge_number) const;
  void drop_taken();

  const Clock& clock_;
  bool recording_ = true;
  bool initial_level_ = false;  // before edge number 0
  bool level_ = false;
  std::uint64_t edge_count_ = 0;
  std::int64_t taken_until_ns_ = -1;  // the latest t_ns any reader has taken up to

  // The last three change times, newest first, for the period estimate.
  std::array<std::int64_t, 3> recent_ns_{-1, -1, -1};

  // times_[head_ + i] is the time of edge number first_held_ + i; the slots
  // before head_ are dropped and erased in bulk once they are the majority,
  // so dropping costs O(1) per edge.
  std::vector<std::int64_t> times_;
  std::size_t head_ = 0;
  std::uint64_t first_held_ = 0;
  std::vector<std::uint64_t> reader_next_;  // the edge number each reader takes next, or kRemoved
  static constexpr std::uint64_t kRemoved = std::numeric_limits<std::uint64_t>::max();

  std::size_t backlog_edges_ = 0;
  std::size_t backlog_next_ = 0;  // held count at which the handler runs next
  std::function<void()> backlog_handler_;
};

}  // namespace labpc
