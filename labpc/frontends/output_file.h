#pragma once

// An output file that is either written whole or not at all: the bytes go
// to a temporary file beside the target, which is renamed into place by
// commit(). Dropped without commit, the temporary file is removed. The path
// "-" is standard output, and a path that names a device or a pipe
// (/dev/null) is opened as it is; both are written as they go.

#include <cstdio>
#include <string>
#include <string_view>

namespace labpc {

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
