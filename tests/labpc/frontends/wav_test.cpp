#include "labpc/frontends/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <sndfile.h>

#include "labpc/core/error.h"
#include "labpc/frontends/external_tools.h"

namespace labpc {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSecondNs = 1'000'000'000;

// Counter 0 in mode 3 with count 4545 at 2 MHz: high 2273 ticks, low 2272,
// a period of 2,272,500 ns: 2,000,000 / 4545 = 440.044 Hz.
constexpr std::int64_t kHighNs = 2273 * kCounterClockPeriodNs;
constexpr std::int64_t kLowNs = 2272 * kCounterClockPeriodNs;
constexpr double kPitchHz = 2'000'000.0 / 4545;

// Plays the 440 Hz tone on `out` from 0 up to (not including) until_ns,
// calling between() after every edge.
template <class Between>
void play_440(Clock& clock, Line& out, std::int64_t until_ns, Between between) {
  for (std::int64_t t = 0; t < until_ns;) {
    clock.set_ns(t);
    out.set(!out.level());
    between();
    t += out.level() ? kHighNs : kLowNs;
  }
  clock.set_ns(until_ns);
}

struct WavRig {
  Clock clock;
  Line out;
  Speaker speaker{clock};
  fs::path dir;

  WavRig() {
    speaker.connect(out);
    dir = fs::path(::testing::TempDir()) /
          (std::string("labpc_wav_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~WavRig() { fs::remove_all(dir); }

  void play_440(std::int64_t until_ns) {
    labpc::play_440(clock, out, until_ns, [] {});
  }

  std::vector<std::int16_t> read_samples(const fs::path& path, SF_INFO& info) {
    info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file == nullptr) return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size())),
              static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return samples;
  }

  bool dir_is_empty() const { return fs::is_empty(dir); }
};

int sign_changes(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  int sign = 0;
  for (std::int16_t sample : samples) {
    const int s = (sample > 0) - (sample < 0);
    if (s == 0) continue;
    if (sign != 0 && s != sign) ++changes;
    sign = s;
  }
  return changes;
}

TEST(WavWriter, OneSecondAt440HzIsExactInLengthAndCrossesZeroOncePerEdge) {
  WavRig rig;
  rig.play_440(kSecondNs);
  const fs::path path = rig.dir / "tone.wav";
  write_wav(rig.speaker, path.string(), kSecondNs);

  SF_INFO info;
  const std::vector<std::int16_t> samples = rig.read_samples(path, info);
  EXPECT_EQ(info.frames, 44'100);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 44'100);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  // Rising edges at k · 2,272,500 ns for k = 0..440 (440 · 2,272,500 =
  // 999,900,000), falling ones 1,136,500 ns later for k = 0..439: 881. The
  // first, at 0, has no sample before it, so 880 crossings.
  const std::uint64_t edges = rig.speaker.snapshot().edge_count;
  EXPECT_EQ(edges, 881u);
  EXPECT_EQ(sign_changes(samples), static_cast<int>(edges) - 1);
  EXPECT_EQ(std::count(samples.begin(), samples.end(), std::int16_t{0}), 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(rig.dir), fs::directory_iterator()),
            1);  // no temporary left
}

TEST(WavWriter, StreamedWhileTheRunGoesIsTheSameFile) {
  WavRig rig;
  const fs::path streamed_path = rig.dir / "streamed.wav";
  WavWriter writer(rig.speaker, streamed_path.string());
  rig.speaker.on_backlog(16, [&] { writer.advance_to(rig.clock.now_ns()); });
  std::size_t most_held = 0;
  labpc::play_440(rig.clock, rig.out, kSecondNs,
                  [&] { most_held = std::max(most_held, rig.speaker.held_edges()); });
  EXPECT_EQ(most_held, 15u);  // the 16th edge runs the handler: the speaker holds the backlog, never the run
  writer.finish(kSecondNs);
  EXPECT_EQ(writer.frames(), 44'100);

  // The same tone on a second speaker, rendered after the run.
  Clock whole_clock;
  Line whole_out;
  Speaker whole(whole_clock);
  whole.connect(whole_out);
  labpc::play_440(whole_clock, whole_out, kSecondNs, [] {});
  const fs::path whole_path = rig.dir / "whole.wav";
  write_wav(whole, whole_path.string(), kSecondNs);

  SF_INFO info;
  EXPECT_EQ(rig.read_samples(streamed_path, info), rig.read_samples(whole_path, info));
}

TEST(WavWriter, AubiopitchHearsTheCountersPitch) {
  WavRig rig;
  if (std::string(kAubiopitchPath).empty()) GTEST_SKIP() << "aubiopitch not installed (Debian: aubio-tools)";
  rig.play_440(kSecondNs);
  const fs::path path = rig.dir / "tone.wav";
  write_wav(rig.speaker, path.string(), kSecondNs);

  const std::string command = std::string("'") + kAubiopitchPath + "' -i '" + path.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<double> pitches;
  double time_s = 0.0;
  double pitch_hz = 0.0;
  while (std::fscanf(pipe, "%lf %lf", &time_s, &pitch_hz) == 2) pitches.push_back(pitch_hz);
  EXPECT_EQ(::pclose(pipe), 0);

  // One estimate every 256 samples: 44100 / 256 = 172.
  ASSERT_GE(pitches.size(), 100u);
  std::nth_element(pitches.begin(), pitches.begin() + static_cast<std::ptrdiff_t>(pitches.size() / 2),
                   pitches.end());
  EXPECT_NEAR(pitches[pitches.size() / 2], kPitchHz, kPitchHz * 0.01);
}

TEST(WavWriter, MissingDirectoryGivesAnErrorAndNoFile) {
  WavRig rig;
  rig.play_440(kSecondNs / 10);
  const fs::path path = rig.dir / "missing" / "tone.wav";
  try {
    write_wav(rig.speaker, path.string(), kSecondNs / 10);
    FAIL() << "no error";
  } catch (const Error& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find(path.string()), std::string::npos) << what;
    EXPECT_NE(what.find("No such file or directory"), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(rig.dir / "missing"));
  EXPECT_TRUE(rig.dir_is_empty());
  // The failed writer left no reader behind to hold the edges.
  const Speaker::ReaderId reader = rig.speaker.add_reader();
  std::vector<Speaker::Edge> edges;
  rig.speaker.take_edges_until(reader, kSecondNs, edges);
  EXPECT_EQ(rig.speaker.held_edges(), 0u);
}

TEST(WavWriter, FileAppearsOnlyWhenFinished) {
  WavRig rig;
  const fs::path path = rig.dir / "tone.wav";
  {
    WavWriter writer(rig.speaker, path.string());
    rig.play_440(kSecondNs / 2);
    writer.advance_to(kSecondNs / 2);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(rig.dir_is_empty());  // the temporary file, next to it
  }
  EXPECT_TRUE(rig.dir_is_empty());  // destroyed unfinished: nothing left behind
}

}  // namespace
}  // namespace labpc

namespace labpc {
namespace {

// A pipe or a device at the path is written in place, never replaced by a
// file renamed over it (as root, /dev/null would be). WAV needs to seek, so
// a pipe gives a clear error, and the pipe stays a pipe.
TEST(WavWriter, APipeAtThePathIsNeverReplaced) {
  WavRig rig;
  rig.play_440(kSecondNs / 10);
  const fs::path path = rig.dir / "pipe.wav";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::thread reader([&] {
    // The writer's open waits for a reader.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return;
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, in) > 0) {
    }
    std::fclose(in);
  });
  std::string message;
  try {
    write_wav(rig.speaker, path.string(), kSecondNs / 10);
  } catch (const Error& e) {
    message = e.what();
  }
  reader.join();
  EXPECT_NE(message.find(path.string()), std::string::npos) << message;
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(rig.dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace labpc
