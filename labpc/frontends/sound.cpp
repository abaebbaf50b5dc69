#include "labpc/frontends/sound.h"

#include <algorithm>

#include <SDL.h>

namespace labpc {

namespace {

// The device's own buffer: about 12 ms at 44.1 kHz, small beside the queue.
constexpr Uint16 kDeviceBufferSamples = 512;

constexpr std::int64_t kBytesPerSample = sizeof(std::int16_t);

// SDL's messages are one line as a rule; keep it so for the caller.
std::string one_line(const char* text) {
  std::string line = text != nullptr ? text : "";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

LiveSound::LiveSound(Speaker& speaker, std::int64_t start_ns, LiveSoundOptions options)
    : speaker_(speaker),
      reader_(speaker.add_reader()),
      options_(std::move(options)),
      target_samples_(std::max<std::int64_t>(PcmRenderer::whole_samples(options_.latency_ns), 1)),
      advanced_ns_(start_ns) {}

LiveSound::~LiveSound() {
  close("");
  speaker_.remove_reader(reader_);
}

bool LiveSound::open() {
  if (is_open()) return true;

  if (!options_.driver.empty())
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options_.driver.c_str(), SDL_HINT_OVERRIDE);
  const int init_result = SDL_InitSubSystem(SDL_INIT_AUDIO);
  // The hint has done its work; it must not steer anyone else's audio.
  if (!options_.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (init_result != 0) {
    close("no sound: " + one_line(SDL_GetError()));
    return false;
  }
  audio_initialised_ = true;

  // With no output listed, opening the default device only fails, and on
  // ALSA it first prints a screenful of its own errors; spare the user that.
  if (SDL_GetNumAudioDevices(0) == 0) {
    close(std::string("no sound: no audio output device (SDL audio driver ") +
          one_line(SDL_GetCurrentAudioDriver()) + ")");
    return false;
  }

  SDL_AudioSpec want{};
  want.freq = kPcmSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  // No changes allowed: SDL converts to whatever the device wants, and our
  // samples stay 44.1 kHz mono 16-bit.
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    close("no sound: " + one_line(SDL_GetError()));
    return false;
  }

  renderer_.emplace(speaker_.reader_level(reader_), advanced_ns_, options_.pcm);
  silence_.assign(static_cast<std::size_t>(target_samples_), 0);
  reason_.clear();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// Leaves the renderer alone: this may run from inside its sink.
void LiveSound::close(const std::string& reason) {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_initialised_ = false;
  reason_ = reason;
}

std::int64_t LiveSound::queued_samples() const {
  if (!is_open()) return 0;
  return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_)) / kBytesPerSample;
}

void LiveSound::advance_to(std::int64_t t_ns) {
  edges_.clear();
  speaker_.take_edges_until(reader_, t_ns, edges_);
  advanced_ns_ = std::max(advanced_ns_, t_ns);
  if (!renderer_) return;
  renderer_->render_until(edges_, t_ns, [this](std::span<const std::int16_t> samples) { queue(samples); });
  if (!is_open()) renderer_.reset();  // the device failed while queueing
}

void LiveSound::queue(std::span<const std::int16_t> samples) {
  if (!is_open()) return;
  std::int64_t queued = queued_samples();
  if (queued == 0) {
    // Run dry (at the start, or after the pacer fell behind): give the
    // device some slack before the next call comes.
    if (SDL_QueueAudio(device_, silence_.data(), static_cast<Uint32>(silence_.size() * kBytesPerSample)) !=
        0) {
      close("no sound: " + one_line(SDL_GetError()));
      return;
    }
    queued = target_samples_;
  }
  const auto room = static_cast<std::size_t>(std::max<std::int64_t>(max_queued_samples() - queued, 0));
  const std::size_t kept = std::min(samples.size(), room);
  dropped_samples_ += static_cast<std::int64_t>(samples.size() - kept);
  if (kept == 0) return;
  if (SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(kept * kBytesPerSample)) != 0) {
    close("no sound: " + one_line(SDL_GetError()));
  }
}

}  // namespace labpc
