#pragma once

// A VCD file (IEEE 1364 value change dump) of the card's signals, for any
// waveform viewer: the 8253's OUT lines, the 8255A's ports, the card's
// inputs. One timestep is 1 ns of virtual time. A byte or a port is eight
// one-bit wires (port_a0 to port_a7).
//
// Signals are added before the run starts; each change is written as it
// happens, with the virtual time at which it happened. A port's lines that
// are not driven (inputs) show as z. The file is written whole or not at
// all (see output_file.h).

#include <cstdint>
#include <string>
#include <vector>

#include "labpc/core/clock.h"
#include "labpc/core/line.h"
#include "labpc/core/output_file.h"

namespace labpc {

class Machine;

class VcdWriter {
 public:
  VcdWriter(const Clock& clock, const std::string& path);
  VcdWriter(const VcdWriter&) = delete;
  VcdWriter& operator=(const VcdWriter&) = delete;

  // Names are VCD identifiers: letters, digits and underscores.
  void add_wire(const std::string& name, Line& line);
  void add_port(const std::string& name, Signal<PortLines>& port);
  // The low `bits` bits of the value that value_of takes from the signal,
  // as wires name0 to name<bits - 1>: every viewer groups wires, and not
  // every VCD reader takes vectors.
  template <class T, class ValueOf>
  void add_bits(const std::string& name, Signal<T>& signal, int bits, ValueOf value_of) {
    const std::size_t first = variables_.size();
    const unsigned value = value_of(signal.level());
    for (int b = 0; b < bits; ++b) add(name + std::to_string(b), ((value >> b) & 1) ? "1" : "0");
    signal.observe([this, first, bits, value_of](const T& level) {
      const unsigned v = value_of(level);
      for (int b = 0; b < bits; ++b) change(first + static_cast<std::size_t>(b), ((v >> b) & 1) ? "1" : "0");
    });
  }

  // Writes the header and the values at the start. Call once, after the
  // signals are added and before the run.
  void start();
  // Closes the dump at end_ns and puts the file in place.
  void finish(std::int64_t end_ns);

 private:
  struct Variable {
    std::string name;
    std::string id;
    std::string value;  // as written: "0", "1" or "z"
  };

  std::size_t add(const std::string& name, std::string value);
  void change(std::size_t index, std::string value);
  void stamp();
  void flush_if_large();

  const Clock& clock_;
  OutputFile file_;
  std::vector<Variable> variables_;
  std::string buffer_;
  bool started_ = false;
  std::int64_t last_time_ = -1;
};

// The signals every run can show: counters' OUT lines, the three ports, the
// switches, the vehicle request or the converter's DAC code and ready bit as
// the program's wiring has them.
void add_machine_signals(VcdWriter& vcd, Machine& machine);

}  // namespace labpc
