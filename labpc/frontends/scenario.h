#pragma once

// A scenario: what happens at the card's inputs, and when, in virtual time.
// Written in TOML; docs/scenario.md describes the format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labpc/core/machine.h"

namespace labpc {

struct ScenarioEvent {
  std::int64_t at_ns = 0;
  int line = 0;  // where it stands in its file
  std::optional<std::uint8_t> switches;
  std::optional<bool> vehicle;
  bool light = false;              // a pulse on the motor's light input
  std::string keys;                // typed from `at` on, in the notation of --keys
  std::int64_t hold_ns = 0;        // how long each of those keys is held (0: a tap)
  std::optional<AnalogInput> adc;  // the converter's ADC input from `at` on
};

struct Scenario {
  std::string name;                        // the file it came from
  std::optional<std::uint8_t> switches;    // at power-on
  std::optional<AnalogInput> adc;          // the ADC input at power-on (default: the DAC looped back)
  std::optional<std::int64_t> calendar_s;  // the calendar time at power-on, seconds since 1970 (UTC)
  std::vector<ScenarioEvent> events;       // in time order; equal times in file order
};

// Throws labpc::Error "<file>:<line>: <problem>" for anything it cannot use.
Scenario parse_scenario(std::string_view text, const std::string& name);
Scenario load_scenario(const std::string& path);

// A time as the scenario and the options write it: a number of seconds, or
// a string with a unit ("250 ms", "1.5 s", "20 us", "500 ns"). Exact for
// strings; nullopt when it is not a time.
std::optional<std::int64_t> parse_time_ns(std::string_view text);

// A calendar time as the scenario and the options write it, in UTC:
// "2026-12-24 10:30:00" (a T or a space between date and time; the seconds,
// or the whole time, may be left out) or "@1766572200" (seconds since
// 1970-01-01 00:00:00). nullopt when it is not one, or outside 1980 to 2099,
// the years DOS's clock keeps.
std::optional<std::int64_t> parse_calendar_s(std::string_view text);

// Plays a scenario's events into the machine at their times.
class ScenarioPlayer {
 public:
  ScenarioPlayer(Machine& machine, Scenario scenario);

 private:
  void fire();
  void schedule_next();
  void apply(const ScenarioEvent& event);
  void type_keys_of(const ScenarioEvent& event);

  Machine& machine_;
  Scenario scenario_;
  std::size_t next_ = 0;
};

}  // namespace labpc
