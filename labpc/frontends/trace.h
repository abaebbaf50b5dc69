#pragma once

// The port trace: one line per port access the program makes,
//   <virtual time in ns> <in|out> <b|w> 0x<port, 3 hex digits> 0x<value>
// with the value in 2 hex digits for a byte and 4 for a word, lower case,
// e.g. "1000 out b 0x303 0x8b". Nothing else goes into the file, so two
// traces can be compared with diff.

#include <string>

#include "labpc/core/output_file.h"
#include "labpc/cpu/cpu.h"

namespace labpc {

// Formats one trace line, with its line end, into `out`.
void format_trace_line(std::string& out, std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                       std::uint16_t value);

class TraceWriter : public PortObserver {
 public:
  explicit TraceWriter(const std::string& path) : file_(path) {}

  void on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                      std::uint16_t value) override;
  // Writes what is buffered and puts the file in place.
  void finish();

 private:
  void flush();

  OutputFile file_;
  std::string buffer_;
};

}  // namespace labpc
