#pragma once

// An output file that is either written whole or not at all: the bytes go
// to a temporary file beside the target, which is renamed into place by
// commit(). Dropped without commit, the temporary file is removed. The path
// "-" is standard output, written as it goes; so is a path that exists and
// is not a regular file (/dev/null, a terminal, a FIFO), which a rename would
// replace.

#include <cstdio>
#include <string>
#include <string_view>

namespace labpc {

// Whether a path names something that is not a regular file (a device such
// as /dev/null, a terminal, a FIFO): such a path is written in place, since
// renaming a finished temporary over it would replace it.
bool is_written_in_place(const std::string& path);

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void commit();
  const std::string& path() const { return path_; }

 private:
  void fail(const char* what);

  std::string path_;
  std::string temp_path_;
  std::FILE* file_ = nullptr;
};

}  // namespace labpc
