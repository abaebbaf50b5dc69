/*
 * Reads a TOML scenario, checks it strictly and plays it into the machine in virtual time.
 * parse_scenario walks the root table and hands each event table to parse_event; the value helpers
 * check type and range and throw through fail, so a mistake in the text stops the load before a
 * player exists. ScenarioPlayer applies the power-on settings and types all keystrokes in its
 * constructor, while the other inputs wait for one scheduler slot that fire re-arms for the next
 * event. This relies on the events being sorted by time and on next_ marking the first one not yet
 * applied.
 */
#include "labpc/frontends/scenario.h"

#include <chrono>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <toml++/toml.h>

#include "labpc/core/error.h"
#include "labpc/frontends/keys.h"

namespace labpc {

namespace {

[[noreturn]] void fail(const std::string& name, int line, const std::string& problem) {
  throw Error(name + ":" + std::to_string(line) + ": " + problem);
}

int line_of(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

// The range is checked in 64 bits before narrowing, so 256 is refused instead of turning into 0. A
// float or a string gives no integer and fails the same way.
std::uint8_t byte_value(const toml::node& node, const std::string& name, const char* key) {
  const auto* integer = node.as_integer();
  const std::optional<std::int64_t> value =
      integer ? std::optional<std::int64_t>(integer->get()) : std::nullopt;
  if (!value || *value < 0 || *value > 0xFF) {
    fail(name, line_of(node), std::string(key) + " must be a byte, 0 to 255 (0x00 to 0xFF)");
  }
  return static_cast<std::uint8_t>(*value);
}

bool bool_value(const toml::node& node, const std::string& name, const char* key) {
  const auto* boolean = node.as_boolean();
  if (boolean == nullptr) fail(name, line_of(node), std::string(key) + " must be true or false");
  return boolean->get();
}

// Gives nanoseconds. The number branches stop below 9e9 seconds because the product, under 9e18,
// must fit in 64 signed bits, which end near 9.22e18. A negative or too large number, or a NaN,
// leaves t empty and ends in fail.
std::int64_t time_value(const toml::node& node, const std::string& name) {
  std::optional<std::int64_t> t;
  if (const auto* s = node.as_string()) {
    t = parse_time_ns(s->get());
  } else if (node.is_integer()) {
    const auto seconds = node.value<std::int64_t>().value();
    if (seconds >= 0 && seconds < 9'000'000'000LL) t = seconds * 1'000'000'000LL;
  } else if (node.is_floating_point()) {
    const double seconds = node.value<double>().value();
    if (seconds >= 0 && seconds < 9.0e9) t = std::llround(seconds * 1e9);
  }
  if (!t) fail(name, line_of(node), "at must be a time: seconds, or a string such as \"250 ms\"");
  return *t;
}

// An integer is taken as well, so frequency = 50 works without a decimal point. TOML also allows
// inf and nan; they fall through to fail.
double number_value(const toml::node& node, const std::string& name, const std::string& key) {
  if (const auto* i = node.as_integer()) return static_cast<double>(i->get());
  if (const auto* f = node.as_floating_point()) {
    if (std::isfinite(f->get())) return f->get();
  }
  fail(name, line_of(node), key + " must be a number");
}

// [adc] or adc = { ... }: signal, frequency, amplitude, offset, seed.
AnalogInput parse_adc(const toml::node& node, const std::string& name) {
  const auto* table = node.as_table();
  if (table == nullptr)
    fail(name, line_of(node), "adc must be a table: { signal = \"sine\", frequency = 50, ... }");
  AnalogInput input;
  bool has_signal = false;
  bool has_frequency = false;
  for (const auto& [key, value] : *table) {
    if (key == "signal") {
      const auto* text = value.as_string();
      bool known = false;
      // A signal that is not a string leaves text null, matches no kind and is reported like an
      // unknown name.
      for (const auto kind : {AnalogInput::Kind::Loopback, AnalogInput::Kind::Sine, AnalogInput::Kind::Square,
                              AnalogInput::Kind::Noise, AnalogInput::Kind::Constant}) {
        if (text != nullptr && text->get() == analog_kind_name(kind)) {
          input.kind = kind;
          known = true;
        }
      }
      if (!known) fail(name, line_of(value), "adc signal must be loopback, sine, square, noise or constant");
      has_signal = true;
    } else if (key == "frequency") {
      input.frequency_hz = number_value(value, name, "adc frequency");
      if (!(input.frequency_hz > 0.0 && input.frequency_hz <= 1e9)) {
        fail(name, line_of(value), "adc frequency must be above 0 and at most 1e9 Hz");
      }
      has_frequency = true;
    } else if (key == "amplitude") {
      input.amplitude = number_value(value, name, "adc amplitude");
      if (input.amplitude < 0.0) fail(name, line_of(value), "adc amplitude must not be negative");
    } else if (key == "offset") {
      input.offset = number_value(value, name, "adc offset");
    } else if (key == "seed") {
      const auto* seed = value.as_integer();
      if (seed == nullptr || seed->get() < 0 || seed->get() > 0xFFFFFFFFLL) {
        fail(name, line_of(value), "adc seed must be an integer, 0 to 4294967295");
      }
      input.seed = static_cast<std::uint32_t>(seed->get());
    } else {
      fail(name, line_of(value), "unknown key '" + std::string(key.str()) + "' in adc");
    }
  }
  if (!has_signal) fail(name, line_of(node), "adc without 'signal'");
  // Checked after the loop because the keys may come in any order. The other kinds do without a
  // frequency, and one given for them is still stored.
  if ((input.kind == AnalogInput::Kind::Sine || input.kind == AnalogInput::Kind::Square) && !has_frequency) {
    fail(name, line_of(node),
         std::string("adc signal ") + analog_kind_name(input.kind) + " needs a frequency");
  }
  return input;
}

ScenarioEvent parse_event(const toml::table& table, const std::string& name) {
  ScenarioEvent event;
  event.line = line_of(table);
  bool has_time = false;
  bool has_input = false;
  for (const auto& [key, node] : table) {
    if (key == "at") {
      event.at_ns = time_value(node, name);
      has_time = true;
    } else if (key == "switches") {
      event.switches = byte_value(node, name, "switches");
      has_input = true;
    } else if (key == "vehicle") {
      event.vehicle = bool_value(node, name, "vehicle");
      has_input = true;
    } else if (key == "light") {
      if (!bool_value(node, name, "light")) {
        fail(name, line_of(node), "light must be true: it gives a pulse on the light input");
      }
      event.light = true;
      has_input = true;
    } else if (key == "keys") {
      const auto* text = node.as_string();
      if (text == nullptr) fail(name, line_of(node), "keys must be a string, e.g. \"s2\\e\"");
      // Parsed only to find mistakes while the line is known; the result is dropped. The text
      // itself is stored and parsed again when the player types it.
      try {
        parse_keys(text->get());
      } catch (const Error& e) {
        fail(name, line_of(node), e.what());
      }
      event.keys = text->get();
      // An empty string does not count as an input: keys = "" alone is refused below, but beside
      // switches it passes. hold does not count either, as it only qualifies the keys.
      has_input = !event.keys.empty() || has_input;
    } else if (key == "adc") {
      event.adc = parse_adc(node, name);
      has_input = true;
    } else if (key == "hold") {
      event.hold_ns = time_value(node, name);
    } else {
      fail(name, line_of(node), "unknown key '" + std::string(key.str()) + "' in an event");
    }
  }
  if (!has_time) fail(name, event.line, "event without 'at'");
  if (!has_input) {
    fail(name, event.line, "event that changes nothing (give switches, vehicle, light, keys or adc)");
  }
  return event;
}

}  // namespace

// Works in integers throughout, so no rounding creeps in. "1.5 ms" gives whole 1, fraction 5 with
// one digit, scale 1'000'000 and divisor 10, hence 1'000'000 + 5'000'000 / 10 = 1'500'000 ns.
std::optional<std::int64_t> parse_time_ns(std::string_view text) {
  // <digits>[.<digits>] [unit], unit one of ns, us, ms, s; seconds without.
  std::size_t i = 0;
  auto skip_spaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_spaces();
  std::int64_t whole = 0;
  std::int64_t fraction = 0;
  int fraction_digits = 0;
  bool any_digit = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before the multiplication, so whole stays near 10^13 at most and cannot overflow.
    if (whole > 1'000'000'000'000LL) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Nine digits keep fraction below 10^9, so fraction * scale stays below 10^18. A tenth digit
      // is refused even if it is a zero.
      if (fraction_digits == 9) return std::nullopt;
      fraction = fraction * 10 + (text[i] - '0');
      ++fraction_digits;
      any_digit = true;
    }
  }
  // ".5" and "5." both pass; a lone "." or a bare unit does not.
  if (!any_digit) return std::nullopt;
  skip_spaces();
  // The whole remainder must equal a unit, so "5 ms " with a space after the unit is refused,
  // while "5 " counts as seconds.
  const std::string_view unit = text.substr(i);
  std::int64_t scale = 0;
  if (unit.empty() || unit == "s")
    scale = 1'000'000'000;
  else if (unit == "ms")
    scale = 1'000'000;
  else if (unit == "us")
    scale = 1'000;
  else if (unit == "ns")
    scale = 1;
  else
    return std::nullopt;
  std::int64_t divisor = 1;
  for (int d = 0; d < fraction_digits; ++d) divisor *= 10;
  // Dividing first avoids overflow in the test itself. It keeps whole * scale within half of
  // kNever; the fractional part then adds less than one unit, at most a second.
  if (whole > kNever / scale / 2) return std::nullopt;
  const std::int64_t fractional_ns = fraction * scale;
  // "0.5 ns" gives 5 % 10 = 5 and is refused, whereas "2.0 ns" gives 0 and passes.
  if (fractional_ns % divisor != 0) return std::nullopt;  // finer than a nanosecond
  return whole * scale + fractional_ns / divisor;
}

namespace {

// Seconds since 1970-01-01 00:00:00 UTC of a date and time in UTC, for the
// years DOS's clock keeps; nullopt for anything else.
std::optional<std::int64_t> calendar_seconds(int year, int month, int day, int hour, int minute, int second) {
  // date.ok() knows the month lengths and leap years, so 30 February is refused. The first
  // accepted moment, 1980-01-01 00:00:00, is day 3652 and gives 315'532'800.
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (month < 1 || day < 1 || !date.ok() || year < 1980 || year > 2099) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  const auto days = std::chrono::sys_days{date}.time_since_epoch().count();
  return static_cast<std::int64_t>(days) * 86'400 + hour * 3'600 + minute * 60 + second;
}

}  // namespace

std::optional<std::int64_t> parse_calendar_s(std::string_view text) {
  // Reads exactly n digits at a fixed place, or nullopt if one is not a digit or the text ends too
  // soon. A success therefore also proves that the characters before that place exist.
  const auto digits = [&text](std::size_t at, std::size_t n) -> std::optional<int> {
    if (at + n > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (!text.empty() && text[0] == '@') {
    // At most eleven digits follow the @, so the sum cannot overflow before the range is checked.
    if (text.size() < 2 || text.size() > 12) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : text.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      seconds = seconds * 10 + (c - '0');
    }
    const auto from = calendar_seconds(1980, 1, 1, 0, 0, 0);
    const auto to = calendar_seconds(2099, 12, 31, 23, 59, 59);
    if (seconds < *from || seconds > *to) return std::nullopt;
    return seconds;
  }
  const auto year = digits(0, 4);
  const auto month = digits(5, 2);
  const auto day = digits(8, 2);
  // The digit tests must come first: once day has been read, the text has at least ten characters
  // and text[4] and text[7] can be indexed. The minute does the same for text[13] below.
  if (!year || !month || !day || text[4] != '-' || text[7] != '-') return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  if (text.size() > 10) {
    if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
    const auto h = digits(11, 2);
    const auto m = digits(14, 2);
    if (!h || !m || text[13] != ':') return std::nullopt;
    hour = *h;
    minute = *m;
    // end marks where the time stops: 16 after "2026-12-24 10:30", 19 when seconds follow. Only a
    // single Z may stand after it.
    std::size_t end = 16;
    if (text.size() > 16 && text[16] == ':') {
      const auto sec = digits(17, 2);
      if (!sec) return std::nullopt;
      second = *sec;
      end = 19;
    }
    if (end < text.size() && text.substr(end) != "Z") return std::nullopt;
  }
  return calendar_seconds(*year, *month, *day, hour, minute, second);
}

Scenario parse_scenario(std::string_view text, const std::string& name) {
  toml::table root;
  try {
    root = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    fail(name, static_cast<int>(e.source().begin.line), std::string(e.description()));
  }
  Scenario scenario;
  scenario.name = name;
  for (const auto& [key, node] : root) {
    if (key == "switches") {
      scenario.switches = byte_value(node, name, "switches");
    } else if (key == "adc") {
      scenario.adc = parse_adc(node, name);
    } else if (key == "calendar") {
      // A TOML date-time (2026-12-24T10:30:00Z) or the same as a string.
      // A date-time without an offset is taken as UTC.
      if (const auto* written = node.as_string()) {
        scenario.calendar_s = parse_calendar_s(written->get());
      } else if (const auto* date_time = node.as_date_time()) {
        const toml::date_time& when = date_time->get();
        scenario.calendar_s = calendar_seconds(when.date.year, when.date.month, when.date.day, when.time.hour,
                                               when.time.minute, when.time.second);
        // The offset is how far local time runs ahead of UTC, so it is subtracted: 10:30+01:00 has
        // 60 minutes, takes off 3600 seconds and becomes 09:30 UTC.
        if (scenario.calendar_s && when.offset) *scenario.calendar_s -= when.offset->minutes * 60;
      }
      // Also reached when the value is neither a string nor a date-time, since both branches then
      // leave calendar_s empty.
      if (!scenario.calendar_s) {
        fail(name, line_of(node),
             "calendar must be a date and time from 1980 to 2099, e.g. calendar = 2026-12-24T10:30:00Z");
      }
    } else if (key == "event") {
      const auto* events = node.as_array();
      // A single [event] table is no array and is refused. The test also guarantees that
      // as_table() below is not null.
      if (events == nullptr || !events->is_array_of_tables()) {
        fail(name, line_of(node), "event must be written as [[event]] tables");
      }
      for (const auto& element : *events) scenario.events.push_back(parse_event(*element.as_table(), name));
    } else {
      fail(name, line_of(node), "unknown key '" + std::string(key.str()) + "'");
    }
  }
  // fire stops at the first event still to come, so an unsorted list would delay earlier ones
  // behind it. The stable sort lets the later line in the file win when two events set the same
  // input at one time.
  std::stable_sort(scenario.events.begin(), scenario.events.end(),
                   [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.at_ns < b.at_ns; });
  return scenario;
}

Scenario load_scenario(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read scenario " + path);
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file does not set badbit, so it passes and gives a scenario without events.
  if (in.bad()) throw Error("cannot read scenario " + path);
  return parse_scenario(text.str(), path);
}

ScenarioPlayer::ScenarioPlayer(Machine& machine, Scenario scenario)
    : machine_(machine), scenario_(std::move(scenario)) {
  if (scenario_.switches) machine_.switches().set(*scenario_.switches);
  if (scenario_.adc) machine_.converter.set_input(*scenario_.adc);
  if (scenario_.calendar_s) machine_.runtime.set_calendar_start(*scenario_.calendar_s);
  // Keystrokes are typed by the keyboard model, which times them itself:
  // hand them over at once, in time order.
  for (const auto& event : scenario_.events) type_keys_of(event);
  // Light pulses at given times take the place of the barrier on the
  // motor's shaft.
  for (const auto& event : scenario_.events) {
    if (event.light) machine_.motor.set_barrier_on_shaft(false);
  }
  // The handler keeps this, so the player must stay alive and in place for as long as the
  // scheduler can fire the slot.
  machine_.scheduler.set_handler(Slot::Scenario, [this] { fire(); });
  schedule_next();
}

// After the last event nothing more is scheduled and the chain ends.
void ScenarioPlayer::schedule_next() {
  if (next_ < scenario_.events.size()) {
    machine_.scheduler.schedule_abs(Slot::Scenario, scenario_.events[next_].at_ns);
  }
}

// Applies everything due, then arms the slot once. With events at 5, 5 and 8 ms, the call at 5 ms
// applies two, leaves next_ at 2 and schedules 8 ms.
void ScenarioPlayer::fire() {
  const std::int64_t now_ns = machine_.scheduler.now_ns();
  while (next_ < scenario_.events.size() && scenario_.events[next_].at_ns <= now_ns) {
    apply(scenario_.events[next_]);
    ++next_;
  }
  schedule_next();
}

void ScenarioPlayer::type_keys_of(const ScenarioEvent& event) {
  if (!event.keys.empty()) type_keys(machine_.keyboard, event.at_ns, parse_keys(event.keys), event.hold_ns);
}

// Keys are left out because the constructor has already typed them. An empty optional leaves its
// input as it was, so vehicle = false is different from no vehicle key.
void ScenarioPlayer::apply(const ScenarioEvent& event) {
  if (event.switches) machine_.switches().set(*event.switches);
  if (event.vehicle) machine_.vehicle_request().set(*event.vehicle);
  if (event.adc) machine_.converter.set_input(*event.adc);
  if (event.light) machine_.motor.light_pulse();
}

}  // namespace labpc
