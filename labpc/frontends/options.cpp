/*
 * Turns the command line into a ParseOutcome that tells the caller either to run with the
 * collected options or to exit with a given status. CLI11 fills plain values first; a second pass
 * then converts the texts for times, switches, screen and calendar and checks combinations of
 * options. Both passes report trouble by throwing CLI11 errors inside one try block, so a bad
 * value ends in the same message format and status 2 wherever it is found.
 */
#include "labpc/frontends/options.h"

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "labpc/core/error.h"
#include "labpc/cpu/cpu.h"
#include "labpc/frontends/keys.h"
#include "labpc/frontends/scenario.h"
#include "labpc/programs.h"

namespace labpc {

namespace {

std::string program_list() {
  std::string text = "Programs:\n";
  for (const auto& p : programs()) {
    text += "  ";
    text += p.name;
    // Pads the name to 12 columns so the summaries line up. Names must have at most 12 characters:
    // the subtraction is unsigned and would wrap to a huge count for a longer one.
    text.append(12 - std::string_view(p.name).size(), ' ');
    text += p.summary;
    text += "\n";
  }
  return text;
}

std::string processor_list() {
  std::string text;
  for (const auto& model : kProcessorModels) {
    text += "  ";
    text += model.name;
    text += "  ";
    text += model.description;
    // Tells the last model by its address, which works because the loop variable is a reference; a
    // copy would never match. The last line gets no newline, as the text ends an option's help.
    if (&model != &kProcessorModels.back()) text += "\n";
  }
  return text;
}

// "WxH", each a whole number of at most five digits. Whether the graphics
// adapter can open that size is initgraph's to say, as on the PC.
bool parse_screen(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  // Rejects a text without an x and one with nothing before or after it, such as "x480" or "640x".
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the first x is exempt from the digit test, so "640x480x2" fails here, as do signs and
    // spaces.
    if (i != x && (text[i] < '0' || text[i] > '9')) return false;
  }
  // Five digits give at most 99999, so std::stoi cannot overflow. For "640x480" x is 3 and the
  // height has 7 - 3 - 1 = 3 digits. The results are written only after all tests have passed.
  if (x > 5 || text.size() - x - 1 > 5) return false;
  width = std::stoi(text.substr(0, x));
  height = std::stoi(text.substr(x + 1));
  return true;
}

}  // namespace

ParseOutcome parse_options(int argc, char** argv, const char* fixed_program) {
  // Starts as Kind::Run with status 0; the paths that end the program early change it.
  ParseOutcome outcome;
  LaunchOptions& o = outcome.options;
  const std::string self = fixed_program ? fixed_program : "labpc";

  CLI::App app(fixed_program ? "Runs " + self + " on the simulated lab PC, as from the DOS prompt."
                             : "Runs a lab program on the simulated lab PC.",
               self);
  app.set_help_flag("-h,--help", "Show this help and exit");
  bool list = false;
  // With a fixed program these are not registered, so the parser refuses a program name as an
  // unexpected argument, and list stays false.
  if (!fixed_program) {
    app.add_option("PROGRAM", o.program, "The program to run (see --list)");
    app.add_flag("--list", list, "List the programs and exit");
  }
  // These texts are converted after parsing, so the options receive a time or a byte only once it
  // has passed its check.
  std::string until_text;
  std::string switches_text;
  app.add_option("--scenario", o.scenario, "Scenario file: inputs at given virtual times (docs/scenario.md)")
      ->type_name("FILE");
  app.add_option("--until", until_text,
                 "End the run after this much virtual time (seconds, or with a unit: 500ms); exit status 124")
      ->type_name("SECONDS");
  app.add_option("--trace", o.trace,
                 "Write the port trace, one line per access, to FILE (- for standard output)")
      ->type_name("FILE");
  // The pointer is kept because the option may come without FACTOR; its count then tells that it
  // was given at all.
  auto* realtime = app.add_option("--realtime", o.realtime_factor,
                                  "Pace virtual time to the wall clock, FACTOR virtual seconds a second "
                                  "(default 1); the default without --scenario, --until and --keys")
                       ->expected(0, 1)
                       ->type_name("[FACTOR]");
  app.add_flag("--fast", o.fast,
               "Run as fast as the host allows; the default with --scenario, --until or --keys");
  // Two separate flags, so that giving both can be seen and refused, and giving neither leaves the
  // panel mode at Auto.
  bool panel_on = false;
  bool panel_off = false;
  app.add_flag("--panel", panel_on, "Show the front panel (needs a terminal and real time)");
  app.add_flag("--no-panel", panel_off, "Do not show the front panel");
  // The help text follows kProcessorModels, but the accepted names are the fixed set in the check.
  // A new model must be added there as well.
  app.add_option("--cpu", o.cpu, "Processor model of the simulated PC (default 386):\n" + processor_list())
      ->check(CLI::IsMember({"386", "486"}))
      ->type_name("MODEL");
  app.add_option("--switches", switches_text, "Switch setting at power-on (0-255, 0x00-0xFF)")
      ->type_name("BYTE");
  app.add_option(
         "--keys", o.keys,
         "Keys typed from the start, one after the other: characters as they are, \\e ESC, \\n Enter, "
         "{F1}, {UP}, {BREAK}, {WAIT 1s} (docs/scenario.md)")
      ->type_name("KEYS");
  app.add_option(
         "--png", o.png_dir,
         "Write the graphics screen as PNG frames into DIR: one each time the program waits for a key "
         "while graphics is open, and one at its end. The PC has a graphics screen when it is shown "
         "somewhere: a window (real time on a display), PNG frames or the draw log; without one "
         "initgraph fails")
      ->type_name("DIR");
  app.add_option("--draw-log", o.draw_log,
                 "Write each graphics call, one per line, to FILE (- for standard output)")
      ->type_name("FILE");
  std::string screen_text;
  app.add_option("--screen", screen_text,
                 "Size of the graphics screen (default 640x480). initgraph opens 320x200 up to 2048x2048 and "
                 "fails on any other size, as on a PC without that mode")
      ->type_name("WxH");
  app.add_flag("--no-driver", o.no_driver,
               "Leave the graphics driver file out of the current directory, so initgraph fails");
  std::string calendar_text;
  app.add_option("--calendar", calendar_text,
                 "The calendar time at power-on, UTC: \"2026-12-24 10:30:00\" or @SECONDS since 1970 "
                 "(default: the host's clock in real time, 2026-01-05 08:00:00 when fast)")
      ->type_name("WHEN");
  app.add_option("--vcd", o.vcd,
                 "Write the card's signals (counter outputs, ports, inputs) to FILE as a VCD waveform, "
                 "1 ns a step, for any waveform viewer")
      ->type_name("FILE");
  app.add_option("--wav", o.wav,
                 "Write the speaker's sound (counter 0) to FILE: 44.1 kHz mono WAV, rendered from the "
                 "virtual-time edges, exact in pitch and length")
      ->type_name("FILE");
  bool no_sound = false;
  app.add_flag("--no-sound", no_sound, "Do not play the speaker live in real time (tunelab)");
  app.footer(fixed_program ? std::string() : program_list());

  try {
    app.parse(argc, argv);
    // A bare --realtime means factor 1. This has to come before the test against --fast, which
    // looks only at whether a factor is set.
    if (realtime->count() > 0 && !o.realtime_factor) o.realtime_factor = 1.0;
    o.sound = !no_sound;
    if (o.wav && o.wav->empty()) throw CLI::ValidationError("--wav", "FILE must not be empty");
    if (o.realtime_factor && o.fast) throw CLI::ValidationError("--realtime", "cannot be given with --fast");
    if (panel_on && panel_off) throw CLI::ValidationError("--panel", "cannot be given with --no-panel");
    // Written as a negated range so that NaN is refused too: both comparisons are false for it,
    // while a test for "too small or too large" would let it pass.
    if (o.realtime_factor && !(*o.realtime_factor > 0 && *o.realtime_factor <= 1e6)) {
      throw CLI::ValidationError("--realtime", "FACTOR must be a number above 0 and at most 1e6");
    }
    if (!calendar_text.empty()) {
      o.calendar_s = parse_calendar_s(calendar_text);
      if (!o.calendar_s) {
        throw CLI::ValidationError("--calendar", "'" + calendar_text +
                                                     "' is not a date and time from 1980 to 2099 "
                                                     "(e.g. \"2026-12-24 10:30:00\")");
      }
    }
    if (!until_text.empty()) {
      o.until_ns = parse_time_ns(until_text);
      if (!o.until_ns) throw CLI::ValidationError("--until", "'" + until_text + "' is not a time");
    }
    if (!switches_text.empty()) {
      std::size_t used = 0;
      long value = -1;
      try {
        // Base 0 takes the base from the prefix: "0xFF" gives 255 and "010" is octal, giving 8. On
        // an exception value is still -1, so the range test below refuses the text.
        value = std::stol(switches_text, &used, 0);
      } catch (const std::exception&) {
        used = 0;
      }
      // All characters must have been used: "12ab" converts to 12 but uses only 2 of 4, and is
      // refused.
      if (used != switches_text.size() || value < 0 || value > 0xFF) {
        throw CLI::ValidationError("--switches", "'" + switches_text + "' is not a byte (0-255, 0x00-0xFF)");
      }
      o.switches = static_cast<std::uint8_t>(value);
    }
    if (!screen_text.empty() && !parse_screen(screen_text, o.screen_width, o.screen_height)) {
      throw CLI::ValidationError("--screen", "'" + screen_text + "' is not a screen size WxH, e.g. 640x480");
    }
    // Parsed here only to check the text; the result is dropped and o.keys keeps the string. The
    // Error is rethrown as a CLI11 error so that the handler below reports it like any other bad
    // option.
    if (o.keys) {
      try {
        parse_keys(*o.keys);
      } catch (const Error& e) {
        throw CLI::ValidationError("--keys", e.what());
      }
    }
    if (panel_on) o.panel = LaunchOptions::PanelMode::On;
    if (panel_off) o.panel = LaunchOptions::PanelMode::Off;
    // Comes before the test for PROGRAM, so --list works without one, but after the other checks,
    // so a bad value beside --list is still an error.
    if (list) {
      std::fputs(program_list().c_str(), stdout);
      outcome.kind = ParseOutcome::Kind::Exit;
      return outcome;
    }
    // A fixed name is taken as it is; only a name typed by the user is looked up. PROGRAM is
    // tested by hand because the parser does not mark it as required.
    if (fixed_program) {
      o.program = fixed_program;
    } else if (o.program.empty()) {
      throw CLI::RequiredError("PROGRAM");
    } else if (find_program(o.program) == nullptr) {
      throw CLI::ValidationError("PROGRAM", "no program '" + o.program + "' (see --list)");
    }
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so it must be caught first; otherwise a request for
    // help would be reported as an error with status 2.
    std::fputs(app.help().c_str(), stdout);
    outcome.kind = ParseOutcome::Kind::Exit;
    return outcome;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", self.c_str(), e.what(), self.c_str());
    outcome.kind = ParseOutcome::Kind::Exit;
    outcome.exit_status = 2;
    return outcome;
  }
  return outcome;
}

}  // namespace labpc
