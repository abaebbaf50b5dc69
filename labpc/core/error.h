#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace labpc {

// A host-side fault: a bad option, a scenario file that does not parse, an
// output file that cannot be written. Front ends print "labpc: <what>" and
// exit non-zero.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what) : std::runtime_error(what) {}
};

// The program ended through DOS service 4Ch. Deliberately not a
// std::exception: only the launcher catches it.
struct ProgramExit {
  std::uint8_t code = 0;
};

// The run was ended from outside the program: the --until limit, the user
// at the front panel, or a wait that nothing can ever end.
struct RunStopped {
  enum class Why { TimeLimit, User, Deadlock };
  Why why = Why::TimeLimit;
};

}  // namespace labpc
