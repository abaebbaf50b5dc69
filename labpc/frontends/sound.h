#pragma once

// Live sound of the speaker through the host's default audio device, for
// runs in real time.
//
// Whoever paces virtual time to the wall clock calls advance_to(); the
// speaker's edges up to that time are rendered with the same box filter as
// the WAV writer (pcm.h) and queued to the device. The queue is kept short:
// when it runs dry it is primed with a little silence, and samples that
// would push it past twice the target latency are dropped (a run faster than
// real time cannot be heard whole anyway), so the sound lags virtual time
// by about the target latency and never by more than twice it.
//
// A host without sound is normal (servers, containers, CI): open() then
// returns false with a one-line reason, and the object stays silent. It
// still takes the speaker's edges as time advances, so they do not pile up.
// Nothing here blocks or throws on the device's account.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "labpc/devices/speaker.h"
#include "labpc/frontends/pcm.h"

namespace labpc {

struct LiveSoundOptions {
  PcmOptions pcm;
  std::int64_t latency_ns = 50'000'000;  // queued ahead of the device; the queue may grow to twice this
  std::string driver;  // an SDL audio driver by name ("dummy" in tests); empty: SDL's choice
};

class LiveSound {
 public:
  // Registers as a reader of the speaker; sound starts at start_ns.
  explicit LiveSound(Speaker& speaker, std::int64_t start_ns = 0, LiveSoundOptions options = {});
  ~LiveSound();
  LiveSound(const LiveSound&) = delete;
  LiveSound& operator=(const LiveSound&) = delete;

  // Opens the default audio device at 44.1 kHz mono and starts it. False,
  // with reason() saying why in one line, if there is no sound here.
  bool open();
  bool is_open() const { return device_ != 0; }
  const std::string& reason() const { return reason_; }

  // Renders and queues the sound up to t_ns; only takes the edges while
  // no device is open. Never blocks.
  void advance_to(std::int64_t t_ns);

  // Samples waiting in the device's queue, and samples dropped so far to
  // keep the latency bounded.
  std::int64_t queued_samples() const;
  std::int64_t dropped_samples() const { return dropped_samples_; }
  std::int64_t max_queued_samples() const { return 2 * target_samples_; }

 private:
  void queue(std::span<const std::int16_t> samples);
  void close(const std::string& reason);

  Speaker& speaker_;
  Speaker::ReaderId reader_;
  LiveSoundOptions options_;
  std::int64_t target_samples_;
  std::int64_t advanced_ns_;
  std::optional<PcmRenderer> renderer_;  // while a device is open
  std::uint32_t device_ = 0;             // SDL_AudioDeviceID, 0 for none
  bool audio_initialised_ = false;
  std::string reason_;
  std::int64_t dropped_samples_ = 0;
  std::vector<Speaker::Edge> edges_;  // reused between calls
  std::vector<std::int16_t> silence_;
};

}  // namespace labpc
