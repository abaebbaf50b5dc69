/*
 * Loads a waveform memory from the bus, plays it through the DAC and samples an input signal.
 * Completed words reach control_word or data_word, which act only while PC1 is high;
 * set_control_lines opens and closes that load and starts the output. From then on
 * set_output_clock steps the address through the memory and wraps it after last_address, while
 * set_sampling_clock converts what input_at returns, whether or not the output runs. state_ is
 * shared by both sides, and the loopback input joins them by reading back the DAC word.
 */
#include "labpc/devices/converter.h"

#include <cassert>
#include <cmath>
#include <numbers>
#include <string>

namespace labpc {

namespace {

constexpr unsigned kData = 0;
constexpr unsigned kDataHigh = 1;
constexpr unsigned kStatus = 2;
constexpr unsigned kControlHigh = 3;

// Port C low lines as the converter uses them.
constexpr std::uint8_t kLoadEnable = 0x02;  // PC1
constexpr std::uint8_t kStart = 0x04;       // PC2
constexpr std::uint8_t kLowLines = 0x0F;

constexpr std::uint16_t word_of(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint16_t>(low | (high << 8));
}

// SplitMix64's finaliser: a well-mixed 64-bit value for every (seed, t).
std::uint64_t mix(std::uint64_t x) {
  // Unsigned arithmetic wraps modulo 2^64, and each step can be undone, so two different inputs
  // never give the same result.
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Clamping comes before rounding, so lround sees only values between 0 and 4095 and the cast
// cannot overflow: 2048.5 becomes 2049, 5000 becomes 4095 and -3 becomes 0.
std::uint16_t to_code(double value) {
  if (!(value > 0.0)) return 0;  // NaN too
  if (value >= static_cast<double>(Converter::kCodeMask)) return Converter::kCodeMask;
  return static_cast<std::uint16_t>(std::lround(value));
}

}  // namespace

const char* analog_kind_name(AnalogInput::Kind kind) {
  switch (kind) {
    case AnalogInput::Kind::Loopback:
      return "loopback";
    case AnalogInput::Kind::Sine:
      return "sine";
    case AnalogInput::Kind::Square:
      return "square";
    case AnalogInput::Kind::Noise:
      return "noise";
    case AnalogInput::Kind::Constant:
      return "constant";
  }
  return "?";
}

Converter::Converter(const Clock& clock, Diagnostics& diagnostics)
    : clock_(clock), diagnostics_(diagnostics) {}

// The chosen analogue input survives a reset. The remembered lines and clocks go low, so one that
// is still high counts as a rising edge when its level is next set.
void Converter::reset() {
  state_ = {};
  memory_.fill(0);
  dac_.set(0);
  ready_.set(false);
}

std::uint8_t Converter::read(unsigned offset) {
  assert(offset < 4);
  switch (offset) {
    case kData:
      return static_cast<std::uint8_t>(state_.adc_data & 0xFF);
    case kDataHigh:
      // The second half of the data word: the conversion has been taken.
      set_ready(false);
      return static_cast<std::uint8_t>(state_.adc_data >> 8);
    case kStatus:
      return static_cast<std::uint8_t>((state_.ready ? kStatusReady : 0) |
                                       (state_.running ? kStatusRunning : 0));
    default:
      return 0xFF;
  }
}

void Converter::write(unsigned offset, std::uint8_t value) {
  assert(offset < 4);
  switch (offset) {
    case kData:
      state_.data_low = value;
      state_.data_low_held = true;
      break;
    case kDataHigh:
      // A missing low byte is reported, but the word is still built, from the low byte written
      // last (0 after a reset).
      if (!state_.data_low_held)
        diagnostics_.report_once("converter", "data high byte written without its low byte");
      state_.data_low_held = false;
      data_word(word_of(state_.data_low, value));
      break;
    case kStatus:
      state_.control_low = value;
      state_.control_low_held = true;
      break;
    case kControlHigh:
      if (!state_.control_low_held) {
        diagnostics_.report_once("converter", "control high byte written without its low byte");
      }
      state_.control_low_held = false;
      control_word(word_of(state_.control_low, value));
      break;
  }
}

std::uint16_t Converter::read_word(unsigned offset) {
  // At offset 2 the status becomes the low byte and 0xFF the high one, so a ready, stopped
  // converter reads 0xFF80.
  if (offset != kData) return word_of(read(offset), read(offset + 1));
  set_ready(false);
  return state_.adc_data;
}

void Converter::write_word(unsigned offset, std::uint16_t value) {
  if (offset == kData) {
    data_word(value);
  } else {
    control_word(value);
  }
}

// Words count only inside a load, PC1 high: the first control word opens a
// block and announces its length, the data words fill the memory from
// address 0, the second control word closes it and names the last address
// of the output cycle.
void Converter::control_word(std::uint16_t value) {
  if (!state_.loading) {
    diagnostics_.report_once("converter", "control word outside a load (PC1 low); ignored");
    return;
  }
  if (!state_.block_open) {
    state_.block_open = true;
    state_.announced = value;
    state_.loaded = 0;
    if (value > kMemoryWords) {
      diagnostics_.report_once("converter", "block start announces more words than the memory holds");
    }
    return;
  }
  state_.block_open = false;
  if (state_.loaded != state_.announced) {
    diagnostics_.report_once("converter", "block of " + std::to_string(state_.announced) +
                                              " words announced, " + std::to_string(state_.loaded) +
                                              " written");
  }
  // The value is an index, not a count: a block of 4097 words ends at 4096. Holding it to 8191 at
  // most keeps show inside memory_.
  if (value >= kMemoryWords) {
    diagnostics_.report_once("converter",
                             "block end names an address beyond the memory; the last one is taken");
    value = kMemoryWords - 1;
  }
  state_.last_address = value;
}

void Converter::data_word(std::uint16_t value) {
  if (!state_.loading || !state_.block_open) {
    diagnostics_.report_once("converter", "data word outside a load block; ignored");
    return;
  }
  // loaded is both the count and the next index, so it has to stop at 8192.
  if (state_.loaded >= kMemoryWords) {
    diagnostics_.report_once("converter", "more data words than the memory holds; the rest are dropped");
    return;
  }
  memory_[state_.loaded++] = value;
}

void Converter::set_control_lines(PortLines lines) {
  // An undriven line is pulled low on the card.
  const auto levels = static_cast<std::uint8_t>(lines.value & lines.driven & kLowLines);
  const auto rising = static_cast<std::uint8_t>(levels & ~state_.control_lines);
  const auto falling = static_cast<std::uint8_t>(state_.control_lines & ~levels);
  state_.control_lines = levels;
  // This order decides what happens when both lines change in one call. Going from 0x02 to 0x04
  // gives falling 0x02 and rising 0x04: the load ends first, so the start is accepted. If both
  // rise together, loading is already true and the start is ignored.
  if (rising & kLoadEnable) start_load();
  if (falling & kLoadEnable) end_load();
  if (rising & kStart) {
    if (state_.loading) {
      diagnostics_.report_once("converter", "start (PC2) raised during a load (PC1 high); ignored");
    } else {
      start_output();
    }
  }
}

void Converter::start_load() {
  state_.loading = true;
  state_.block_open = false;
  state_.running = false;  // the DAC holds its last word while the memory changes
}

void Converter::end_load() {
  state_.loading = false;
  if (state_.block_open) {
    diagnostics_.report_once("converter",
                             "load ended (PC1 low) without a block end; the block is taken as loaded");
    state_.block_open = false;
    // 100 words loaded give last address 99. An empty block gives 0, since 0 - 1 would wrap to
    // 65535 in 16 bits.
    state_.last_address = state_.loaded > 0 ? static_cast<std::uint16_t>(state_.loaded - 1) : 0;
  }
}

void Converter::start_output() {
  state_.running = true;
  show(0);
}

// The address is not checked here: callers pass 0 or a value no higher than last_address.
void Converter::show(std::uint16_t address) {
  state_.address = address;
  state_.dac = memory_[address];
  dac_.set(state_.dac);
}

void Converter::set_ready(bool ready) {
  // The status changes before the line does, so code that reacts to the line reads the matching
  // bit.
  state_.ready = ready;
  ready_.set(ready);
}

void Converter::set_output_clock(bool level) {
  const bool rising = level && !state_.output_clock;
  // The level is kept even while the output is stopped, so a clock that is already high at the
  // start causes no step until it has fallen and risen again.
  state_.output_clock = level;
  if (!rising || !state_.running) return;
  ++state_.steps;
  // With last_address 2 the addresses run 0, 1, 2, 0.
  show(state_.address >= state_.last_address ? 0 : static_cast<std::uint16_t>(state_.address + 1));
}

void Converter::set_sampling_clock(bool level) {
  const bool rising = level && !state_.sampling_clock;
  state_.sampling_clock = level;
  if (!rising) return;
  // The data is stored before ready goes up, so a reader that reacts to ready finds the new
  // conversion.
  state_.adc_data = input_at(clock_.now_ns());
  set_ready(true);
  ++state_.conversions;
}

std::uint16_t Converter::input_at(std::int64_t t_ns) const {
  const AnalogInput& in = input_;
  // Phase in whole periods, from the time as an exact integer: fmod keeps
  // it accurate however long the run.
  const auto phase = [&] {
    // The callers first make sure that the frequency is above 0, so this never divides by zero. At
    // 1000 Hz the period is 1,000,000 ns, and t_ns = 2,250,000 leaves 250,000, a phase of 0.25.
    const double period_ns = 1e9 / in.frequency_hz;
    return std::fmod(static_cast<double>(t_ns), period_ns) / period_ns;
  };
  switch (in.kind) {
    case AnalogInput::Kind::Loopback:
      return static_cast<std::uint16_t>(state_.dac & kCodeMask);
    case AnalogInput::Kind::Constant:
      return to_code(in.offset);
    case AnalogInput::Kind::Sine:
      if (!(in.frequency_hz > 0.0)) return to_code(in.offset);
      return to_code(in.offset + in.amplitude * std::sin(2.0 * std::numbers::pi * phase()));
    case AnalogInput::Kind::Square:
      // Without a positive frequency the signal stays at its phase 0 value, here the upper level.
      if (!(in.frequency_hz > 0.0)) return to_code(in.offset + in.amplitude);
      return to_code(phase() < 0.5 ? in.offset + in.amplitude : in.offset - in.amplitude);
    case AnalogInput::Kind::Noise: {
      // Mixing the seed first keeps the seeds apart: with a plain XOR, seed 1 at time 0 would
      // equal seed 0 at time 1.
      const std::uint64_t bits = mix(mix(in.seed) ^ static_cast<std::uint64_t>(t_ns));
      // The upper 53 bits fit a double exactly. Dividing by 2^53 gives 0 up to just below 1, so u
      // runs from -1 to just below 1.
      const double u = static_cast<double>(bits >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
      return to_code(in.offset + in.amplitude * u);
    }
  }
  return 0;
}

}  // namespace labpc
