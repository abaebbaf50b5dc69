/*
 * Feeds TOML text to the scenario parser and checks the times, events and error messages that come
 * out, then hands parsed scenarios to a ScenarioPlayer and watches a Machine. The player sets the
 * power-on inputs when it is constructed; events take effect as the test runs the machine's
 * scheduler up to their times. Event times are whole nanoseconds, calendar times whole seconds
 * since 1970 in UTC.
 */
#include "labpc/frontends/scenario.h"

#include <gtest/gtest.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

TEST(Scenario, TimesInSecondsAndWithUnitsAreExact) {
  const struct {
    const char* text;
    std::optional<std::int64_t> ns;
  } cases[] = {
      {"1.5", 1'500'000'000}, {"250 ms", 250'000'000}, {"20us", 20'000}, {"500 ns", 500}, {"0.000000001", 1},
      {"2 s", 2'000'000'000}, {"1.0000000001", {}},    {"-1", {}},       {"", {}},        {"ten", {}},
      {"5 minutes", {}},      {".5", 500'000'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_time_ns(c.text), c.ns);
  }
}

TEST(Scenario, EventsAreSortedByTimeKeepingFileOrderForTies) {
  const Scenario s = parse_scenario(R"(
switches = 0x01
[[event]]
at = 2
switches = 0x02
[[event]]
at = "1 s"
switches = 0x03
[[event]]
at = 1.0
vehicle = true
)",
                                    "s.toml");
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.switches, 0x01);
  EXPECT_EQ(s.events[0].switches, 0x03);
  EXPECT_EQ(s.events[1].vehicle, true);
  EXPECT_EQ(s.events[2].at_ns, 2'000'000'000);
  EXPECT_EQ(s.events[2].line, 3);  // where its [[event]] stands
}

TEST(Scenario, ErrorsNameTheFileTheLineAndTheProblem) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"switches = 0x100", "s.toml:1: switches must be a byte"},
      {"\n[[event]]\nswitches = 1", "s.toml:2: event without 'at'"},
      {"[[event]]\nat = 1\n", "s.toml:1: event that changes nothing"},
      {"[[event]]\nat = \"soon\"\nswitches = 1", "s.toml:2: at must be a time"},
      {"\n\nswitchs = 3", "s.toml:3: unknown key 'switchs'"},
      {"[[event]]\nat = 1\nlamps = 3", "s.toml:3: unknown key 'lamps' in an event"},
      {"switches = [", "s.toml:1: "},
      {"[[event]]\nat = 1\nvehicle = 1", "s.toml:3: vehicle must be true or false"},
      {"[adc]\nsignal = \"triangle\"",
       "s.toml:2: adc signal must be loopback, sine, square, noise or constant"},
      {"[adc]\nsignal = \"sine\"", "s.toml:1: adc signal sine needs a frequency"},
      {"[adc]\nfrequency = 5", "s.toml:1: adc without 'signal'"},
      {"[adc]\nsignal = \"square\"\nfrequency = 0", "s.toml:3: adc frequency must be above 0"},
      {"[adc]\nsignal = \"noise\"\namplitude = -1", "s.toml:3: adc amplitude must not be negative"},
      {"[adc]\nsignal = \"noise\"\nseed = 1.5", "s.toml:3: adc seed must be an integer"},
      {"[adc]\nsignal = \"constant\"\noffset = \"high\"", "s.toml:3: adc offset must be a number"},
      {"[adc]\nsignal = \"constant\"\nvolts = 1", "s.toml:3: unknown key 'volts' in adc"},
      {"adc = 3", "s.toml:1: adc must be a table"},
      {"[[event]]\nat = 1\nlight = false", "s.toml:3: light must be true"},
      {"[[event]]\nat = 1\nlight = \"on\"", "s.toml:3: light must be true or false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_scenario(c.text, "s.toml");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // rfind from position 0 can match only at the start, so this is a prefix test; for the
      // unclosed array any wording may follow the file and line.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

TEST(Scenario, MissingFileIsAnError) { EXPECT_THROW(load_scenario("/nonexistent/x.toml"), Error); }

// Accepted dates run from the start of 1980 to the end of 2099. The @ form gets no exemption: @12
// lies in 1970 and is refused. So is a string with a zone offset.
TEST(Scenario, CalendarTimesInUtc) {
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"2025-12-24 10:30:00", 1'766'572'200},
      {"2025-12-24T10:30:00Z", 1'766'572'200},
      {"2025-12-24 10:30", 1'766'572'200},
      {"2024-02-29", 1'709'164'800},
      {"1980-01-01", 315'532'800},
      {"2099-12-31 23:59:59", 4'102'444'799},
      {"@1766572200", 1'766'572'200},
      {"2023-02-29", {}},
      {"1979-12-31 23:59:59", {}},
      {"2100-01-01", {}},
      {"2025-12-24 24:00", {}},
      {"2025-12-24 10:30:00+01:00", {}},
      {"@12", {}},
      {"tomorrow", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_calendar_s(c.text), c.seconds);
  }
}

// A TOML date-time may carry an offset, unlike the string form: 11:30 at +01:00 becomes 10:30 UTC.
// Without an offset it is read as UTC.
TEST(Scenario, CalendarAtPowerOnAsATomlDateTimeOrAString) {
  const struct {
    const char* text;
    std::int64_t seconds;
  } cases[] = {
      {"calendar = 2025-12-24T10:30:00Z", 1'766'572'200},
      {"calendar = 2025-12-24T11:30:00+01:00", 1'766'572'200},
      {"calendar = 2025-12-24T10:30:00", 1'766'572'200},
      {"calendar = \"2025-12-24 10:30\"", 1'766'572'200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Machine machine(MachineConfig{.wiring = Wiring::Converter});
    // No scheduler run is needed: constructing the player already sets the calendar.
    ScenarioPlayer player(machine, parse_scenario(c.text, "s.toml"));
    EXPECT_EQ(machine.runtime.calendar_start(), c.seconds);
  }
  EXPECT_THROW(parse_scenario("calendar = 1975-01-01T00:00:00Z", "s.toml"), Error);
  EXPECT_THROW(parse_scenario("calendar = 12", "s.toml"), Error);
}

TEST(Scenario, PlayerSetsTheInputsAtTheirTimes) {
  Machine machine(MachineConfig{.wiring = Wiring::Switches});
  ScenarioPlayer player(machine, parse_scenario("switches = 0x10\n[[event]]\nat = \"1 ms\"\nswitches = 0x20\n"
                                                "[[event]]\nat = \"1 ms\"\nswitches = 0x30\n",
                                                "s.toml"));
  EXPECT_EQ(machine.switches().level(), 0x10);
  machine.scheduler.run_until(999'999);
  EXPECT_EQ(machine.switches().level(), 0x10);
  machine.scheduler.run_until(1'000'000);
  // run_until includes its end time. Both events at 1 ms have run, in file order, so 0x30
  // overwrites 0x20.
  EXPECT_EQ(machine.switches().level(), 0x30);
}

TEST(Scenario, AdcInputAtPowerOnAndFromAnEventOn) {
  Machine machine(MachineConfig{.wiring = Wiring::Converter});
  ScenarioPlayer player(machine, parse_scenario(R"(
[adc]
signal = "sine"
frequency = 50
amplitude = 1000.5
[[event]]
at = "1 ms"
adc = { signal = "constant", offset = 100 }
)",
                                                "s.toml"));
  const AnalogInput sine{.kind = AnalogInput::Kind::Sine, .frequency_hz = 50, .amplitude = 1000.5};
  EXPECT_EQ(machine.converter.input(), sine);
  machine.scheduler.run_until(999'999);
  EXPECT_EQ(machine.converter.input(), sine);
  machine.scheduler.run_until(1'000'000);
  // The event's table replaces the whole input: frequency and amplitude are expected at their
  // defaults, not carried over from the sine.
  EXPECT_EQ(machine.converter.input(), (AnalogInput{.kind = AnalogInput::Kind::Constant, .offset = 100}));
}

TEST(Scenario, LightEventsPulseTheLightInputInPlaceOfTheShaft) {
  Machine machine(MachineConfig{.wiring = Wiring::MotorDrive});
  std::vector<std::pair<std::int64_t, bool>> edges;
  // Registered before the player exists, so a stray edge during its construction would show up in
  // the list too.
  machine.motor.light().observe(
      [&](const bool& level) { edges.emplace_back(machine.scheduler.now_ns(), level); });
  ScenarioPlayer player(machine, parse_scenario("[[event]]\nat = \"2 ms\"\nlight = true\n", "s.toml"));
  // The barrier is off the shaft from the start, before the first pulse is due.
  EXPECT_FALSE(machine.motor.snapshot().barrier_on_shaft);
  machine.scheduler.run_until(2'000'000);
  // The light input is IRQ11, slave IR3: a request while the pulse is high.
  EXPECT_EQ(machine.pics.snapshot().slave.irr & 0x08, 0x08);
  // No event switches the light off; the pulse ends by itself after kLightPulseNs, and running on
  // to 10 ms lets that falling edge arrive.
  machine.scheduler.run_until(10'000'000);
  const std::vector<std::pair<std::int64_t, bool>> expected{{2'000'000, true},
                                                            {2'000'000 + Motor::kLightPulseNs, false}};
  EXPECT_EQ(edges, expected);
}

}  // namespace
}  // namespace labpc
