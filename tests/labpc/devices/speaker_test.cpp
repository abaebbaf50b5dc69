#include "labpc/devices/speaker.h"

#include <gtest/gtest.h>

#include <vector>

namespace labpc {
namespace {

using Edge = Speaker::Edge;

struct SpeakerRig {
  Clock clock;
  Line out;
  Speaker speaker{clock};
  SpeakerRig() { speaker.connect(out); }

  void set_at(std::int64_t t_ns, bool level) {
    clock.set_ns(t_ns);
    out.set(level);
  }
  std::vector<Edge> take(Speaker::ReaderId reader, std::int64_t t_ns) {
    std::vector<Edge> edges;
    speaker.take_edges_until(reader, t_ns, edges);
    return edges;
  }
};

TEST(Speaker, RecordsEveryChangeAtTheClocksTime) {
  SpeakerRig rig;
  struct Step {
    std::int64_t t_ns;
    bool level;
  };
  const Step kSteps[] = {
      {100, true},   {250, false}, {250, true},  // two changes in the same nanosecond both count
      {400, true},                               // no change: the line does not notify
      {1000, false},
  };
  for (const Step& step : kSteps) rig.set_at(step.t_ns, step.level);

  const Speaker::ReaderId reader = rig.speaker.add_reader();
  EXPECT_EQ(rig.take(reader, 1000),
            (std::vector<Edge>{{100, true}, {250, false}, {250, true}, {1000, false}}));
  const Speaker::State state = rig.speaker.snapshot();
  EXPECT_EQ(state.edge_count, 4u);
  EXPECT_EQ(state.last_edge_ns, 1000);
  EXPECT_FALSE(state.level);
}

TEST(Speaker, TakeEdgesUntilIsInclusiveAndDropsWhatWasTaken) {
  SpeakerRig rig;
  const Speaker::ReaderId reader = rig.speaker.add_reader();
  rig.set_at(100, true);
  rig.set_at(200, false);
  rig.set_at(300, true);
  EXPECT_EQ(rig.take(reader, 199), (std::vector<Edge>{{100, true}}));
  EXPECT_EQ(rig.take(reader, 200), (std::vector<Edge>{{200, false}}));
  EXPECT_EQ(rig.speaker.held_edges(), 1u);
  EXPECT_FALSE(rig.speaker.reader_level(reader));  // where the reader stands: after the edge at 200
  EXPECT_EQ(rig.take(reader, 1000), (std::vector<Edge>{{300, true}}));
  EXPECT_EQ(rig.speaker.held_edges(), 0u);
}

TEST(Speaker, ReadersTakeIndependentlyAndTheSlowestHoldsTheEdges) {
  SpeakerRig rig;
  rig.set_at(100, true);
  rig.set_at(200, false);
  const Speaker::ReaderId wav = rig.speaker.add_reader();
  const Speaker::ReaderId live = rig.speaker.add_reader();
  EXPECT_EQ(rig.take(live, 1000).size(), 2u);
  EXPECT_EQ(rig.speaker.held_edges(), 2u);  // the WAV writer has not taken them yet
  EXPECT_EQ(rig.take(wav, 150), (std::vector<Edge>{{100, true}}));
  EXPECT_EQ(rig.speaker.held_edges(), 1u);

  // A reader added now starts at the oldest edge still held, level and all.
  const Speaker::ReaderId late = rig.speaker.add_reader();
  EXPECT_TRUE(rig.speaker.reader_level(late));
  EXPECT_EQ(rig.take(late, 1000), (std::vector<Edge>{{200, false}}));

  rig.speaker.remove_reader(wav);
  EXPECT_EQ(rig.speaker.held_edges(), 0u);
}

TEST(Speaker, ChangeIsNeverPlacedBeforeATimeAlreadyTaken) {
  SpeakerRig rig;
  const Speaker::ReaderId reader = rig.speaker.add_reader();
  rig.set_at(100, true);
  rig.take(reader, 500);
  rig.set_at(300, false);  // a clock behind what was rendered must not lose the edge
  EXPECT_EQ(rig.take(reader, 500), (std::vector<Edge>{{500, false}}));
}

TEST(Speaker, SnapshotEstimatesTheFrequencyFromTheLastPeriod) {
  SpeakerRig rig;
  // Counter 0 in mode 3 with count 4545 at 2 MHz: high 2273 ticks
  // (1,136,500 ns), low 2272 ticks (1,136,000 ns), period 2,272,500 ns,
  // 10^12 / 2,272,500 = 440,044 mHz.
  rig.set_at(0, true);
  rig.set_at(1'136'500, false);
  EXPECT_EQ(rig.speaker.snapshot().period_ns, 0);  // a half period says nothing yet
  rig.set_at(2'272'500, true);
  const Speaker::State state = rig.speaker.snapshot();
  EXPECT_EQ(state.period_ns, 2'272'500);
  EXPECT_EQ(state.frequency_millihertz, 440'044);
  EXPECT_TRUE(state.level);

  rig.clock.set_ns(2'272'500 + 2'272'500 + 1);  // a whole period without a change: the tone has stopped
  EXPECT_EQ(rig.speaker.snapshot().frequency_millihertz, 0);
  EXPECT_EQ(rig.speaker.snapshot().period_ns, 2'272'500);
}

TEST(Speaker, BacklogHandlerDrainsAsTheRunGoes) {
  SpeakerRig rig;
  const Speaker::ReaderId reader = rig.speaker.add_reader();
  std::vector<Edge> drained;
  int calls = 0;
  rig.speaker.on_backlog(64, [&] {
    ++calls;
    rig.speaker.take_edges_until(reader, rig.clock.now_ns(), drained);
  });
  std::size_t most_held = 0;
  for (int i = 1; i <= 1000; ++i) {
    rig.set_at(i * 1000, i % 2 == 1);
    most_held = std::max(most_held, rig.speaker.held_edges());
  }
  EXPECT_EQ(calls, 15);             // 1000 / 64 = 15.6
  EXPECT_EQ(most_held, 63u);        // the 64th edge runs the handler, which takes them all
  EXPECT_EQ(drained.size(), 960u);  // 15 × 64
  EXPECT_EQ(drained.back(), (Edge{960'000, false}));
}

}  // namespace
}  // namespace labpc
