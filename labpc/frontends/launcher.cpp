#include "labpc/frontends/launcher.h"

#include <langinfo.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "labpc/console/cp437.h"
#include "labpc/core/error.h"
#include "labpc/core/machine.h"
#include "labpc/frontends/keys.h"
#include "labpc/frontends/options.h"
#include "labpc/frontends/pacer.h"
#include "labpc/frontends/panel.h"
#include "labpc/frontends/scenario.h"
#include "labpc/frontends/screen.h"
#include "labpc/frontends/sound.h"
#include "labpc/frontends/trace.h"
#include "labpc/frontends/vcd.h"
#include "labpc/frontends/wav.h"
#include "labpc/frontends/window.h"
#include "labpc/programs.h"

namespace labpc {

namespace {

constexpr int kStatusFault = 1;
constexpr int kStatusTimeLimit = 124;
constexpr int kStatusDeadlock = 125;
constexpr int kStatusUser = 130;

CpuTiming timing_for(const std::string& cpu) {
  CpuTiming timing;
  for (const auto& model : kProcessorModels) {
    if (cpu == model.name) timing.pass_ns = model.pass_ns;
  }
  return timing;
}

// Whether the host's locale writes text as UTF-8.
bool locale_is_utf8() {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
  return codeset == "UTF-8";
}

// The program's standard output on the host's, byte for byte; on a
// terminal as the PC's text screen shows it: bytes above 0x7F as code page
// 437 draws them (on a UTF-8 terminal), and a bare line feed moving the
// cursor down without returning it, which the host's terminal would turn
// into a new line at the first column.
class StdoutSink {
 public:
  void put(std::uint8_t byte) {
    if (!tty_) {
      emit(byte);
      return;
    }
    switch (byte) {
      case '\r':
        column_ = 0;
        emit(byte);
        return;
      case '\n':
        emit(byte);
        for (int i = 0; i < column_; ++i) emit(' ');
        return;
      case '\b':
        if (column_ > 0) --column_;
        emit(byte);
        return;
      default:
        if (byte >= 0x20) ++column_;
        if (byte >= 0x80 && utf8_) {
          if (std::fputs(cp437_to_utf8(byte), stdout) == EOF) failed_ = true;
          return;
        }
        emit(byte);
    }
  }
  void flush() {
    if (std::fflush(stdout) != 0) failed_ = true;
  }
  void check() {
    flush();
    if (failed_) throw Error("cannot write the program's output to standard output");
  }

 private:
  void emit(std::uint8_t byte) {
    if (std::fputc(byte, stdout) == EOF) failed_ = true;
  }

  bool failed_ = false;
  bool tty_ = ::isatty(STDOUT_FILENO);
  bool utf8_ = tty_ && locale_is_utf8();
  int column_ = 0;
};

double seconds(std::int64_t t_ns) { return static_cast<double>(t_ns) / 1e9; }

// Ctrl-C at the host's terminal (or a kill) during a run in real time ends
// the run as the panel's quit key does, so traces, dumps and sound files are
// finished rather than left half-written.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void on_interrupt(int) { g_interrupted = 1; }

class InterruptCatcher {
 public:
  InterruptCatcher() {
    previous_int_ = std::signal(SIGINT, on_interrupt);
    previous_term_ = std::signal(SIGTERM, on_interrupt);
  }
  ~InterruptCatcher() {
    std::signal(SIGINT, previous_int_);
    std::signal(SIGTERM, previous_term_);
  }
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

 private:
  void (*previous_int_)(int);
  void (*previous_term_)(int);
};

// The WAV writer drains the speaker's edges whenever this many are held, so
// a long fast run needs no more memory than that.
constexpr std::size_t kWavBacklogEdges = 1 << 16;

int run(const LaunchOptions& options) {
  const ProgramInfo& program = *find_program(options.program);
  const bool realtime = options.realtime_factor.has_value() ||
                        (!options.fast && !options.scenario && !options.until_ns && !options.keys);
  const double factor = options.realtime_factor.value_or(1.0);

  MachineConfig config;
  config.wiring = program.wiring;
  config.timing = timing_for(options.cpu);
  // The PC has a screen when something shows it: the window (in real time,
  // on a display), PNG frames or the draw log.
  const bool window = realtime && program.draws_graphics && Window::display_available();
  config.graphics = BgiConfig{.width = options.screen_width,
                              .height = options.screen_height,
                              .display_available = window || options.png_dir || options.draw_log,
                              .driver_file_present = !options.no_driver};
  Machine machine(config);
  if (options.switches) machine.switches().set(*options.switches);

  // The calendar: the host's clock for a person watching, a fixed date for
  // a run that must give the same result every time; the scenario's, or
  // the command line's, over either.
  if (realtime) machine.runtime.set_calendar_start(static_cast<std::int64_t>(std::time(nullptr)));
  std::unique_ptr<ScenarioPlayer> scenario;
  if (options.scenario)
    scenario = std::make_unique<ScenarioPlayer>(machine, load_scenario(*options.scenario));
  if (options.calendar_s) machine.runtime.set_calendar_start(*options.calendar_s);
  std::unique_ptr<TraceWriter> trace;
  if (options.trace) {
    trace = std::make_unique<TraceWriter>(*options.trace);
    machine.cpu.set_port_observer(trace.get());
  }
  std::unique_ptr<VcdWriter> vcd;
  if (options.vcd) {
    vcd = std::make_unique<VcdWriter>(machine.clock, *options.vcd);
    add_machine_signals(*vcd, machine);
    vcd->start();
  }
  if (options.until_ns) machine.stop_at(*options.until_ns);
  if (options.keys) type_keys(machine.keyboard, 0, parse_keys(*options.keys));
  ScreenOutputs screen(machine, ScreenOptions{.png_dir = options.png_dir,
                                              .draw_log = options.draw_log,
                                              .window = window,
                                              .title = "labpc " + options.program});

  bool want_panel = false;
  if (options.panel == LaunchOptions::PanelMode::On) {
    if (!Panel::terminal_available()) throw Error("--panel needs a terminal on standard input and output");
    if (!realtime) throw Error("--panel needs real time (drop --fast, or add --realtime)");
    want_panel = true;
  } else if (options.panel == LaunchOptions::PanelMode::Auto) {
    want_panel = realtime && program.wiring != Wiring::None && Panel::terminal_available();
  }

  // Sound: the speaker keeps its edges only for someone who renders them.
  std::unique_ptr<WavWriter> wav;
  if (options.wav) {
    wav = std::make_unique<WavWriter>(machine.speaker, *options.wav);
    machine.speaker.on_backlog(kWavBacklogEdges, [&] { wav->advance_to(machine.clock.now_ns()); });
  }
  std::unique_ptr<LiveSound> live;
  // Only the tone player means its speaker to be heard: elsewhere counter 0
  // is silent or a clock of the card.
  if (realtime && options.sound && program.wiring == Wiring::Speaker) {
    live = std::make_unique<LiveSound>(machine.speaker);
    if (!live->open()) {
      std::fprintf(stderr, "labpc: %s; the run goes on silently\n", live->reason().c_str());
      live.reset();
    }
  }
  machine.speaker.set_recording(wav || live);

  StdoutSink out;
  std::unique_ptr<Pacer> pacer;
  std::unique_ptr<Panel> panel;
  std::unique_ptr<InterruptCatcher> interrupts;
  if (realtime) {
    pacer = std::make_unique<Pacer>(machine.scheduler, factor);
    interrupts = std::make_unique<InterruptCatcher>();
  }
  if (want_panel)
    panel = std::make_unique<Panel>(machine, program, factor);
  else
    machine.console.observe([&](std::uint8_t byte) { out.put(byte); });
  machine.set_live_keys(panel != nullptr || window);
  if (pacer) {
    // Live sound needs its samples more often than the eye needs a frame.
    // The panel still redraws about 30 times a second.
    const auto period = live ? std::chrono::milliseconds(11) : std::chrono::milliseconds(33);
    const unsigned calls_per_frame = live ? 3 : 1;
    pacer->set_hook(
        [&, calls = 0u, calls_per_frame]() mutable {
          if (g_interrupted) throw RunStopped{RunStopped::Why::User};
          if (live) live->advance_to(machine.clock.now_ns());
          if (++calls < calls_per_frame) return;
          calls = 0;
          if (panel)
            panel->update();
          else
            out.flush();
          screen.update();
        },
        period);
  }

  const RunResult result = machine.run(program.entry);
  if (wav) {
    wav->finish(result.end_ns);
    wav.reset();
  }
  live.reset();
  panel.reset();
  if (want_panel) {
    // The panel showed the console while it ran; the output belongs on
    // standard output all the same.
    for (const char c : machine.console.output()) out.put(static_cast<std::uint8_t>(c));
  }
  out.check();
  if (trace) trace->finish();
  screen.finish();
  if (vcd) vcd->finish(result.end_ns);

  switch (result.end) {
    case RunResult::End::Exit:
      return result.exit_code;
    case RunResult::End::TimeLimit:
      std::fprintf(stderr, "labpc: %s stopped at the --until limit, %.6f s of virtual time\n", program.name,
                   seconds(result.end_ns));
      return kStatusTimeLimit;
    case RunResult::End::User:
      std::fprintf(stderr, "labpc: %s stopped by the user after %.3f s of virtual time\n", program.name,
                   seconds(result.end_ns));
      return kStatusUser;
    case RunResult::End::Deadlock:
      std::fprintf(stderr,
                   "labpc: %s waits for an input that nothing will bring (at %.6f s of virtual time); "
                   "stopped (give the input with --keys or --scenario, or run it on a terminal for the "
                   "panel)\n",
                   program.name, seconds(result.end_ns));
      return kStatusDeadlock;
  }
  return kStatusFault;
}

}  // namespace

int launch(int argc, char** argv, const char* fixed_program) {
  const ParseOutcome parsed = parse_options(argc, argv, fixed_program);
  if (parsed.kind == ParseOutcome::Kind::Exit) return parsed.exit_status;
  try {
    return run(parsed.options);
  } catch (const Error& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "labpc: %s\n", e.what());
    return kStatusFault;
  }
}

}  // namespace labpc
