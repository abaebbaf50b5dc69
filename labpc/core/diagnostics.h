#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace labpc {

// The channel for guest behaviour the simulation does not model (an 8255
// mode 1 word, an 8253 read-back command). Each distinct report is given
// once per run; the run then goes on deterministically.
class Diagnostics {
 public:
  using Sink = std::function<void(std::string_view)>;

  // By default reports go to standard error as "labpc: <source>: <message>".
  Diagnostics();
  void set_sink(Sink sink) { sink_ = std::move(sink); }

  void report_once(std::string_view source, std::string_view message);

 private:
  Sink sink_;
  std::set<std::string> seen_;
};

}  // namespace labpc
