/*
 * Joins source and message into one line and passes it to the sink only the first time that line
 * is seen.
 */
#include "labpc/core/diagnostics.h"

#include <cstdio>

namespace labpc {

Diagnostics::Diagnostics()
    : sink_([](std::string_view line) {
        std::fprintf(stderr, "labpc: %.*s\n", static_cast<int>(line.size()), line.data());
      }) {}

void Diagnostics::report_once(std::string_view source, std::string_view message) {
  std::string line;
  line.append(source).append(": ").append(message);
  if (!seen_.insert(line).second) return;
  if (sink_) sink_(line);
}

}  // namespace labpc
