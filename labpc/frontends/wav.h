#pragma once

// The speaker's sound as a WAV file: 44.1 kHz, mono, 16-bit PCM, rendered
// from the recorded edges by the box filter in pcm.h, so the file is exact
// in pitch and length.
//
// The file is streamed: samples go out in blocks as the run goes, and the
// writer takes the speaker's edges as it renders them, so neither the sound
// nor the edge list of a long run is held in memory. It is written to a
// temporary file next to its path and renamed into place only when it is
// complete; a writer that fails or is destroyed unfinished removes its
// temporary file, so no half-written WAV is ever left behind.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "labpc/devices/speaker.h"
#include "labpc/frontends/pcm.h"

namespace labpc {

class WavWriter {
 public:
  // Opens the temporary file and registers as a reader of the speaker,
  // starting at the oldest edge it holds. Sound starts at start_ns.
  // Throws Error naming path and the fault.
  WavWriter(Speaker& speaker, std::string path, std::int64_t start_ns = 0, const PcmOptions& options = {});
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Renders and writes every sample that ends at or before t_ns. Throws
  // Error on a failed write, after removing the temporary file.
  void advance_to(std::int64_t t_ns);

  // Renders up to end_ns (whole samples: the file lasts end_ns − start_ns
  // to within one sample), closes the file and renames it into place.
  // Throws Error on any failure, leaving no file behind.
  void finish(std::int64_t end_ns);

  std::int64_t frames() const;
  const std::string& path() const { return path_; }

 private:
  struct File;

  static std::unique_ptr<File> open_temporary(const std::string& path);
  [[noreturn]] void fail(const std::string& reason);
  void check_usable() const;
  void write_block(std::span<const std::int16_t> samples);

  // In this order: the file is open before the writer becomes a reader, so
  // a constructor that throws leaves the speaker as it was.
  Speaker& speaker_;
  std::string path_;
  std::unique_ptr<File> file_;  // null once finished or abandoned
  Speaker::ReaderId reader_;
  PcmRenderer renderer_;
  bool finished_ = false;
  std::vector<Speaker::Edge> edges_;  // reused between calls
};

// The whole of a finished run at once: [start_ns, end_ns) into path.
void write_wav(Speaker& speaker, const std::string& path, std::int64_t end_ns, std::int64_t start_ns = 0,
               const PcmOptions& options = {});

}  // namespace labpc
