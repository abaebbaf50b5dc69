#pragma once

// Runs a real program on the simulated PC under a scenario and keeps what a
// lab user would look at: every port access, the console bytes, how it
// ended.

#include <cstdint>
#include <functional>
#include <optional>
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
  std::string trace;        // the --trace text of the run
  std::size_t dropped = 0;  // accesses the setup's filter did not keep

  // The values written to (or read from) one port, in order.
  std::vector<std::uint16_t> written(std::uint16_t port) const;
  std::vector<std::uint16_t> read(std::uint16_t port) const;
};

struct RunSetup {
  std::string scenario;  // TOML text, may be empty
  // Stop here if the program has not ended: an hour of virtual time unless
  // a test says otherwise, so that a program that waits for ever cannot
  // hang the tests.
  std::int64_t until_ns = 3600'000'000'000;
  std::string cpu = "386";
  std::string keys;  // typed from the start, in the notation of --keys
  // Runs on the machine before the program starts (a state left over from
  // an earlier program, say).
  std::function<void(Machine&)> prepare;
  // Runs on the machine after the program has ended.
  std::function<void(Machine&)> inspect;
  // Which accesses to keep (all when empty); the others are only counted.
  std::function<bool(const Access&)> keep;
  // The PC's graphics adapter and screen; none: the PC has no graphics.
  std::optional<BgiConfig> graphics;
};

ProgramRun run_program(std::string_view name, const RunSetup& setup);

}  // namespace labpc::testing
