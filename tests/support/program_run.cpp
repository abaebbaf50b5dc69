/*
 * Looks up a program by name, runs it on a freshly built machine and gathers the outcome in a
 * ProgramRun. During the run a Recorder sees each port access and appends it to the list and the
 * trace text, or counts it as dropped. The written and read queries then filter that list by
 * direction and exact port.
 */
#include "tests/support/program_run.h"

#include <memory>
#include <stdexcept>

#include "labpc/frontends/keys.h"
#include "labpc/frontends/scenario.h"
#include "labpc/frontends/trace.h"
#include "labpc/programs.h"

namespace labpc::testing {

namespace {

struct Recorder : PortObserver {
  ProgramRun& run;
  const std::function<bool(const Access&)>& keep;
  Recorder(ProgramRun& r, const std::function<bool(const Access&)>& k) : run(r), keep(k) {}
  void on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                      std::uint16_t value) override {
    const Access access{t_ns, is_out, is_word, port, value};
    // An empty function tests false, so without a filter everything is kept; calling it would
    // throw.
    if (keep && !keep(access)) {
      ++run.dropped;
      return;
    }
    run.accesses.push_back(access);
    format_trace_line(run.trace, t_ns, is_out, is_word, port, value);
  }
};

}  // namespace

std::vector<std::uint16_t> ProgramRun::written(std::uint16_t port) const {
  std::vector<std::uint16_t> values;
  for (const auto& a : accesses) {
    if (a.is_out && a.port == port) values.push_back(a.value);
  }
  return values;
}

std::vector<std::uint16_t> ProgramRun::read(std::uint16_t port) const {
  std::vector<std::uint16_t> values;
  for (const auto& a : accesses) {
    if (!a.is_out && a.port == port) values.push_back(a.value);
  }
  return values;
}

ProgramRun run_program(std::string_view name, const RunSetup& setup) {
  const ProgramInfo* program = find_program(name);
  if (program == nullptr) throw std::invalid_argument("no program " + std::string(name));
  MachineConfig config;
  config.wiring = program->wiring;
  config.graphics = setup.graphics;
  for (const auto& model : kProcessorModels) {
    // A name that matches no model leaves the default timing, without an error.
    if (setup.cpu == model.name) config.timing.pass_ns = model.pass_ns;
  }
  Machine machine(config);
  ProgramRun run;
  Recorder recorder(run, setup.keep);
  machine.cpu.set_port_observer(&recorder);
  // Declared outside the if so that the player lives through machine.run.
  std::unique_ptr<ScenarioPlayer> player;
  if (!setup.scenario.empty()) {
    player = std::make_unique<ScenarioPlayer>(machine, parse_scenario(setup.scenario, "test.toml"));
  }
  if (setup.until_ns != kNever) machine.stop_at(setup.until_ns);
  if (!setup.keys.empty()) type_keys(machine.keyboard, 0, parse_keys(setup.keys));
  if (setup.prepare) setup.prepare(machine);
  run.result = machine.run(program->entry);
  // Taken before inspect runs, so output that inspect causes is not in it.
  run.console = machine.console.output();
  if (setup.inspect) setup.inspect(machine);
  return run;
}

}  // namespace labpc::testing
