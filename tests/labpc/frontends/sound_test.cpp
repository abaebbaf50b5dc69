#include "labpc/frontends/sound.h"

#include <gtest/gtest.h>

#include <string>

namespace labpc {
namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

struct LiveSoundRig {
  Clock clock;
  Line out;
  Speaker speaker{clock};
  LiveSoundRig() { speaker.connect(out); }

  // A 440 Hz tone (count 4545: 1,136,500 ns high, 1,136,000 ns low) from
  // from_ns up to until_ns.
  void play_440(std::int64_t from_ns, std::int64_t until_ns) {
    for (std::int64_t t = from_ns; t < until_ns;) {
      clock.set_ns(t);
      out.set(!out.level());
      t += out.level() ? 1'136'500 : 1'136'000;
    }
  }
};

void expect_one_line(const std::string& reason) {
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
}

TEST(LiveSound, WithoutADeviceOpenSaysWhyAndTheEdgesStillDrain) {
  LiveSoundRig rig;
  LiveSoundOptions options;
  options.driver = "no-such-driver";
  LiveSound sound(rig.speaker, 0, options);
  EXPECT_FALSE(sound.open());
  EXPECT_FALSE(sound.is_open());
  expect_one_line(sound.reason());

  rig.play_440(0, kSecondNs);
  sound.advance_to(kSecondNs);
  EXPECT_EQ(rig.speaker.held_edges(), 0u);
  EXPECT_EQ(sound.queued_samples(), 0);
}

TEST(LiveSound, DefaultDeviceOpensOrSaysWhy) {
  LiveSoundRig rig;
  // No sound card on a build server: either outcome is fine, a crash is not.
  LiveSound sound(rig.speaker);
  if (!sound.open()) expect_one_line(sound.reason());
  sound.advance_to(kSecondNs / 100);
}

TEST(LiveSound, QueueNeverGrowsPastTwiceTheLatency) {
  LiveSoundRig rig;
  LiveSoundOptions options;
  options.driver = "dummy";  // SDL's silent device, which consumes in real time
  LiveSound sound(rig.speaker, 0, options);
  if (!sound.open()) GTEST_SKIP() << sound.reason();
  EXPECT_EQ(sound.max_queued_samples(), 4410);  // 2 × 50 ms at 44.1 kHz

  // Virtual time far ahead of the wall clock: one second at once, then in
  // steps of 10 ms.
  rig.play_440(0, 2 * kSecondNs);
  sound.advance_to(kSecondNs);
  EXPECT_LE(sound.queued_samples(), sound.max_queued_samples());
  for (std::int64_t t = kSecondNs; t <= 2 * kSecondNs; t += 10'000'000) {
    sound.advance_to(t);
    EXPECT_LE(sound.queued_samples(), sound.max_queued_samples());
  }
  EXPECT_GT(sound.dropped_samples(), 0);
  EXPECT_EQ(rig.speaker.held_edges(), 0u);
}

}  // namespace
}  // namespace labpc
