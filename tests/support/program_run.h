#pragma once

// Runs a real program on the simulated PC under a scenario and keeps what a
// lab user would look at: every port access, the console bytes, how it
// ended.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "labpc/core/machine.h"

namespace labpc::testing {

struct Access {
  std::int64_t t_ns;
  bool is_out;
  bool is_word;
  std::uint16_t port;
  std::uint16_t value;
};

struct ProgramRun {
  RunResult result;
  std::vector<Access> accesses;
  std::string console;
  std::string trace;  // the --trace text of the run

  // The values written to (or read from) one port, in order.
  std::vector<std::uint16_t> written(std::uint16_t port) const;
  std::vector<std::uint16_t> read(std::uint16_t port) const;
};

struct RunSetup {
  std::string_view scenario;      // TOML text, may be empty
  std::int64_t until_ns = kNever;  // stop here if the program has not ended
  std::string cpu = "386";
};

ProgramRun run_program(std::string_view name, const RunSetup& setup);

}  // namespace labpc::testing
