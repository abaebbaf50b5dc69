/*
 * Streams the speaker's sound into a WAV file through libsndfile. The constructor opens the output
 * and joins the speaker as a reader; advance_to() takes the recorded edges, renders them and
 * writes the samples block by block. finish() renders the remainder, closes the file and moves it
 * to its final name. An error on the way discards the file, and later calls to advance_to() or
 * finish() throw.
 */
#include "labpc/frontends/wav.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include "labpc/core/error.h"
#include "labpc/core/output_file.h"

namespace labpc {

namespace {

// Tries this many temporary names before giving up: another writer (or a
// stale file from a killed run) may hold the first.
constexpr int kTemporaryNameTries = 100;

std::string errno_text(int error) { return std::strerror(error); }

}  // namespace

struct WavWriter::File {
  std::string temporary_path;
  int fd = -1;
  SNDFILE* sound = nullptr;

  // Closes what is open and removes the temporary file; for the error
  // paths, so it reports nothing.
  void discard() {
    // The sound handle goes first, since sf_close may still write through the descriptor.
    if (sound != nullptr) sf_close(sound);
    sound = nullptr;
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!temporary_path.empty()) std::remove(temporary_path.c_str());
    temporary_path.clear();
  }

  ~File() { discard(); }
};

std::unique_ptr<WavWriter::File> WavWriter::open_temporary(const std::string& path) {
  auto file = std::make_unique<File>();
  const auto failure = [&path](const std::string& reason) {
    return Error("cannot write " + path + ": " + reason);
  };

  int error = 0;
  if (is_written_in_place(path)) {
    // temporary_path stays empty here, which keeps discard() from removing the target and tells
    // finish() to skip the sync and the rename.
    file->fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file->fd < 0) throw failure(errno_text(errno));
  }
  for (int attempt = 0; file->fd < 0 && attempt < kTemporaryNameTries; ++attempt) {
    // For out.wav and process 1234 the names are out.wav.1234.tmp, then out.wav.1234-1.tmp and so
    // on.
    std::string candidate = path + "." + std::to_string(::getpid());
    if (attempt > 0) candidate += "-" + std::to_string(attempt);
    candidate += ".tmp";
    // O_EXCL: never write over a file that is not ours.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file->fd = fd;
      file->temporary_path = std::move(candidate);
      break;
    }
    error = errno;
    // Only a name already taken is worth another try; other errors would meet the next name too.
    if (error != EEXIST) break;
  }
  if (file->fd < 0) throw failure(errno_text(error));

  SF_INFO info{};
  info.samplerate = kPcmSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // SF_FALSE: the descriptor stays ours, to be synced and closed with the
  // result checked.
  file->sound = sf_open_fd(file->fd, SFM_WRITE, &info, SF_FALSE);
  // The throw destroys file, which closes the descriptor and removes the temporary file.
  if (file->sound == nullptr) throw failure(sf_strerror(nullptr));
  return file;
}

WavWriter::WavWriter(Speaker& speaker, std::string path, std::int64_t start_ns, const PcmOptions& options)
    : speaker_(speaker),
      path_(std::move(path)),
      file_(open_temporary(path_)),
      reader_(speaker.add_reader()),
      renderer_(speaker.reader_level(reader_), start_ns, options) {}

WavWriter::~WavWriter() {
  if (file_) file_->discard();
  speaker_.remove_reader(reader_);
}

std::int64_t WavWriter::frames() const { return renderer_.samples(); }

void WavWriter::fail(const std::string& reason) {
  if (file_) file_->discard();
  file_.reset();
  throw Error("cannot write " + path_ + ": " + reason);
}

void WavWriter::check_usable() const {
  // file_ is null after finish() as well, so this test has to come first to give the right
  // message.
  if (finished_) throw Error("cannot write " + path_ + ": already finished");
  if (!file_) throw Error("cannot write " + path_ + ": abandoned after an earlier error");
}

void WavWriter::write_block(std::span<const std::int16_t> samples) {
  const auto count = static_cast<sf_count_t>(samples.size());
  // The error text is copied into a string before fail() closes the handle it belongs to.
  if (sf_write_short(file_->sound, samples.data(), count) != count) fail(sf_strerror(file_->sound));
}

void WavWriter::advance_to(std::int64_t t_ns) {
  check_usable();
  edges_.clear();
  speaker_.take_edges_until(reader_, t_ns, edges_);
  renderer_.render_until(edges_, t_ns,
                         [this](std::span<const std::int16_t> samples) { write_block(samples); });
}

void WavWriter::finish(std::int64_t end_ns) {
  advance_to(end_ns);

  // sf_close writes the final header with the frame count.
  const int close_result = sf_close(file_->sound);
  // Cleared before the result is checked, so that discard() in fail() does not close the handle
  // twice; fd below is handled the same way.
  file_->sound = nullptr;
  if (close_result != 0) fail(sf_error_number(close_result));
  const bool in_place = file_->temporary_path.empty();
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (!in_place && ::fsync(file_->fd) != 0) fail(errno_text(errno));
  const int fd = file_->fd;
  file_->fd = -1;
  if (::close(fd) != 0) fail(errno_text(errno));
  if (!in_place && std::rename(file_->temporary_path.c_str(), path_.c_str()) != 0) fail(errno_text(errno));

  // The temporary name no longer exists, so discard() must not try to remove it.
  file_->temporary_path.clear();
  file_.reset();
  finished_ = true;
  speaker_.remove_reader(reader_);
}

void write_wav(Speaker& speaker, const std::string& path, std::int64_t end_ns, std::int64_t start_ns,
               const PcmOptions& options) {
  WavWriter writer(speaker, path, start_ns, options);
  writer.finish(end_ns);
}

}  // namespace labpc
