/*
 * Output goes through a C stream chosen at construction: standard output, the target itself, or a
 * temporary beside it. An empty temp_path_ marks the first two, so later steps know there is
 * nothing to rename or remove. Once commit() or a failure has set file_ to null, write() throws
 * and commit() does nothing.
 */
#include "labpc/core/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "labpc/core/error.h"

namespace labpc {

bool is_written_in_place(const std::string& path) {
  struct stat target {};
  // A path that does not exist fails stat and gives false, so a new file takes the temporary
  // route.
  return ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode);
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    path_ = "standard output";
    file_ = stdout;
    return;
  }
  if (is_written_in_place(path_)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) throw Error("cannot open " + path_ + ": " + std::strerror(errno));
    return;
  }
  std::string pattern = path_ + ".tmp-XXXXXX";
  // mkstemp replaces the X's in pattern itself, so the real name can be kept only after this call.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw Error("cannot create " + path_ + ": " + std::strerror(errno));
  temp_path_ = pattern;
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    // The clean-up calls may change errno. They are needed here because a constructor that throws
    // never reaches the destructor.
    const int saved = errno;
    ::close(fd);
    std::remove(temp_path_.c_str());
    throw Error("cannot create " + path_ + ": " + std::strerror(saved));
  }
  static constexpr std::size_t kBufferSize = 1 << 16;
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

OutputFile::~OutputFile() {
  if (file_ == stdout) {
    std::fflush(stdout);
  } else if (file_ != nullptr) {
    // A stream still open here means commit() did not finish, so the temporary is dropped and the
    // old target stays.
    std::fclose(file_);
    if (!temp_path_.empty()) std::remove(temp_path_.c_str());
  }
}

void OutputFile::fail(const char* what) {
  const std::string reason = std::strerror(errno);
  if (file_ == stdout) {
    file_ = nullptr;
    throw Error(std::string("cannot ") + what + " " + path_ + ": " + reason);
  }
  std::fclose(file_);
  file_ = nullptr;
  if (!temp_path_.empty()) std::remove(temp_path_.c_str());
  throw Error(std::string("cannot ") + what + " " + path_ + ": " + reason);
}

void OutputFile::write(std::string_view bytes) {
  if (file_ == nullptr) throw Error("write to " + path_ + " after it was closed");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write");
}

void OutputFile::commit() {
  if (file_ == nullptr) return;
  // Bytes still buffered can fail only now, so a full disk is reported before the rename.
  if (std::fflush(file_) != 0) fail("write");
  if (file_ == stdout) {
    file_ = nullptr;
    return;
  }
  if (std::fclose(file_) != 0) {
    file_ = nullptr;
    const std::string reason = std::strerror(errno);
    if (!temp_path_.empty()) std::remove(temp_path_.c_str());
    throw Error("cannot write " + path_ + ": " + reason);
  }
  file_ = nullptr;
  if (temp_path_.empty()) return;  // written in place
  // mkstemp creates the file private to its owner; give it the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(temp_path_.c_str(), 0666 & ~mask);
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    std::remove(temp_path_.c_str());
    throw Error("cannot write " + path_ + ": " + reason);
  }
}

}  // namespace labpc
