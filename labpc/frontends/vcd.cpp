/*
 * Records one-bit signals as a value change dump. Signals are registered first, each with its
 * current value and an observer; start() then writes the header and those values, and from there
 * on the observers append changes to a text buffer, stamped from the clock. The buffer goes to the
 * file in chunks, and finish() writes the rest and commits it.
 */
#include "labpc/frontends/vcd.h"

#include <algorithm>

#include "labpc/core/error.h"
#include "labpc/core/machine.h"

namespace labpc {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

std::string bit(bool level) { return level ? "1" : "0"; }

// Short identifiers from the printable range, as VCD writers use.
std::string identifier(std::size_t index) {
  // Base 94 with the lowest digit first: index 0 gives !, 93 gives ~, and 94 gives ! followed by a
  // double quote.
  std::string id;
  do {
    id.push_back(static_cast<char>('!' + index % 94));
    index /= 94;
  } while (index > 0);
  return id;
}

}  // namespace

VcdWriter::VcdWriter(const Clock& clock, const std::string& path) : clock_(clock), file_(path) {}

std::size_t VcdWriter::add(const std::string& name, std::string value) {
  // The header declares the variables once, so none can join after it is written.
  if (started_) throw Error("vcd: signal " + name + " added after the start");
  variables_.push_back({name, identifier(variables_.size()), std::move(value)});
  return variables_.size() - 1;
}

void VcdWriter::add_wire(const std::string& name, Line& line) {
  // The observer keeps an index, not a reference, because variables_ may reallocate as signals are
  // added. It also captures this, so it must not be called once the writer is gone.
  const std::size_t index = add(name, bit(line.level()));
  line.observe([this, index](const bool& level) { change(index, bit(level)); });
}

// An input line, which the port does not drive, shows as z.
void VcdWriter::add_port(const std::string& name, Signal<PortLines>& port) {
  const auto line = [](const PortLines& lines, int b) -> std::string {
    if (((lines.driven >> b) & 1) == 0) return "z";
    return bit((lines.value >> b) & 1);
  };
  const std::size_t first = variables_.size();
  for (int b = 0; b < 8; ++b) add(name + std::to_string(b), line(port.level(), b));
  port.observe([this, first, line](const PortLines& lines) {
    for (int b = 0; b < 8; ++b) change(first + b, line(lines, b));
  });
}

void VcdWriter::start() {
  started_ = true;
  buffer_ += "$comment labpc: the simulated lab PC, virtual time $end\n$timescale 1 ns $end\n";
  buffer_ += "$scope module labpc $end\n";
  for (const auto& v : variables_) {
    buffer_ += "$var wire 1 " + v.id + " " + v.name + " $end\n";
  }
  buffer_ += "$upscope $end\n$enddefinitions $end\n";
  last_time_ = clock_.now_ns();
  buffer_ += "#" + std::to_string(last_time_) + "\n$dumpvars\n";
  for (const auto& v : variables_) buffer_ += v.value + v.id + "\n";
  buffer_ += "$end\n";
}

void VcdWriter::stamp() {
  // The clock never goes backwards; a change is written at the time it
  // happened.
  const std::int64_t now = std::max(clock_.now_ns(), last_time_);
  if (now != last_time_) {
    buffer_ += "#" + std::to_string(now) + "\n";
    last_time_ = now;
  }
}

void VcdWriter::change(std::size_t index, std::string value) {
  // Until start() a change only updates the stored value, so the dump opens with the levels of
  // that moment.
  if (!started_) {
    variables_[index].value = std::move(value);
    return;
  }
  Variable& v = variables_[index];
  // A port reports all eight lines at once; the ones that kept their level stop here.
  if (v.value == value) return;
  v.value = std::move(value);
  // The time mark must precede the value, which a reader places at the last mark above it.
  stamp();
  buffer_ += v.value + v.id + "\n";
  flush_if_large();
}

void VcdWriter::flush_if_large() {
  if (buffer_.size() < kFlushBytes) return;
  file_.write(buffer_);
  buffer_.clear();
}

void VcdWriter::finish(std::int64_t end_ns) {
  if (!started_) start();
  // A closing mark carries the last levels on to end_ns; it is left out when it would not move
  // time forward.
  if (end_ns > last_time_) buffer_ += "#" + std::to_string(end_ns) + "\n";
  file_.write(buffer_);
  buffer_.clear();
  file_.commit();
}

void add_machine_signals(VcdWriter& vcd, Machine& machine) {
  vcd.add_wire("counter0_out_speaker", machine.pit.out(0));
  vcd.add_wire("counter1_out", machine.pit.out(1));
  vcd.add_wire("counter2_out_irq10", machine.pit.out(2));
  vcd.add_port("port_a", machine.ppi.output(Ppi8255::A));
  vcd.add_port("port_b_out", machine.ppi.output(Ppi8255::B));
  vcd.add_port("port_c_out", machine.ppi.output(Ppi8255::C));
  switch (machine.config().wiring) {
    case Wiring::Switches:
      vcd.add_bits("switches", machine.switches(), 8, [](std::uint8_t v) { return unsigned{v}; });
      break;
    case Wiring::VehicleRequest:
      vcd.add_wire("vehicle_request", machine.vehicle_request());
      break;
    case Wiring::Converter:
      vcd.add_bits("dac", machine.converter.dac(), 12, [](std::uint16_t v) { return unsigned{v}; });
      vcd.add_wire("adc_ready", machine.converter.ready());
      break;
    case Wiring::MotorDrive:
      vcd.add_bits("phase_sine", machine.card_memory.phases(), 8,
                   [](const CardMemory::Phases& p) { return unsigned{p.sine}; });
      vcd.add_bits("phase_cosine", machine.card_memory.phases(), 8,
                   [](const CardMemory::Phases& p) { return unsigned{p.cosine}; });
      vcd.add_wire("light_irq11", machine.motor.light());
      break;
    default:
      break;
  }
}

}  // namespace labpc
