#pragma once

// The launcher's command line.

#include <cstdint>
#include <optional>
#include <string>

namespace labpc {

struct LaunchOptions {
  enum class PanelMode { Auto, On, Off };

  std::string program;
  std::optional<std::string> scenario;
  std::optional<std::int64_t> until_ns;
  std::optional<std::string> trace;
  std::optional<double> realtime_factor;  // set: real time; unset: fast, or real time by default
  bool fast = false;
  PanelMode panel = PanelMode::Auto;
  std::string cpu = "386";
  std::optional<std::uint8_t> switches;
  std::optional<std::string> keys;  // typed from time 0 on
  // The graphics screen and its outputs.
  std::optional<std::string> png_dir;
  std::optional<std::string> draw_log;
  int screen_width = 640;
  int screen_height = 480;
  bool no_driver = false;                  // the graphics driver file is missing
  std::optional<std::int64_t> calendar_s;  // the calendar time at power-on
  std::optional<std::string> vcd;          // the card's signals as a value change dump
  std::optional<std::string> wav;          // the speaker's sound to this file
  bool sound = true;                       // live sound in real time, where the host has it
};

struct ParseOutcome {
  enum class Kind { Run, Exit };
  Kind kind = Kind::Run;
  int exit_status = 0;  // for Exit: 0 after --help or --list, 2 for a bad command line
  LaunchOptions options;
};

// Parses the command line. With `fixed_program` the executable is that
// program and takes no PROGRAM argument. Prints help, lists and errors
// itself.
ParseOutcome parse_options(int argc, char** argv, const char* fixed_program);

}  // namespace labpc
