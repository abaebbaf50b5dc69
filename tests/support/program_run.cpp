#include "tests/support/program_run.h"

#include <memory>
#include <stdexcept>

#include "labpc/frontends/scenario.h"
#include "labpc/frontends/trace.h"
#include "labpc/programs.h"

namespace labpc::testing {

namespace {

struct Recorder : PortObserver {
  ProgramRun& run;
  explicit Recorder(ProgramRun& r) : run(r) {}
  void on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                      std::uint16_t value) override {
    run.accesses.push_back({t_ns, is_out, is_word, port, value});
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
  for (const auto& model : kProcessorModels) {
    if (setup.cpu == model.name) config.timing.pass_ns = model.pass_ns;
  }
  Machine machine(config);
  ProgramRun run;
  Recorder recorder(run);
  machine.cpu.set_port_observer(&recorder);
  std::unique_ptr<ScenarioPlayer> player;
  if (!setup.scenario.empty()) {
    player = std::make_unique<ScenarioPlayer>(machine, parse_scenario(setup.scenario, "test.toml"));
  }
  if (setup.until_ns != kNever) machine.stop_at(setup.until_ns);
  run.result = machine.run(program->entry);
  run.console = machine.console.output();
  return run;
}

}  // namespace labpc::testing
