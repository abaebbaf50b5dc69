#pragma once

// The converter section of the lab card: a 12-bit DAC fed from a waveform
// memory, stepped by the output clock, and a 12-bit ADC converting at each
// edge of the sampling clock. Our design, written up in docs/converter.md;
// the programs' side of it is fixed, what the card does with it is ours.
//
// Registers (I/O base 0x308):
//   offset 0-1  data        word write: the next word of a load block
//                           word read:  the last conversion; clears ready
//   offset 2    status      byte read:  bit 7 = a conversion is ready,
//                                       bit 6 = the DAC output is running
//   offset 2-3  control     word write: block start (the number of words
//                           that follow), then block end (the last address
//                           the output steps through)
// Byte accesses: a low byte written is held until its high byte completes
// the word; reading the data register's high byte clears ready, as the
// second half of a word read does. Offset 3 reads 0xFF.
//
// Control lines (port C of the 8255A, low half; a line the 8255A does not
// drive is pulled low on the card):
//   PC1  load enable: rising edge stops the output and opens loading;
//        control and data words count only while it is high
//   PC2  start: rising edge starts the output at address 0
//   PC0, PC3  no action (shown on the panel)
// Clocks: a rising edge of the output clock (8253 OUT0) steps the DAC to
// the next address, from the last address back to 0; a rising edge of the
// sampling clock (OUT1) converts the ADC input, sets ready and replaces an
// unread conversion.
//
// Not modelled: settling and conversion time (a conversion is taken at the
// clock edge, well inside the shortest sampling period), analogue noise
// beyond the noise signal one can ask for, and the output voltage: the DAC
// is shown as its 12-bit code.

#include <array>
#include <cstdint>
#include <span>

#include "labpc/core/clock.h"
#include "labpc/core/diagnostics.h"
#include "labpc/core/line.h"

namespace labpc {

// What feeds the ADC. Values are in converter codes (0 to 4095, 2048 the
// middle of the range); what comes out is rounded to the nearest code and
// held within 0 to 4095, as the ADC saturates.
struct AnalogInput {
  enum class Kind {
    Loopback,  // the DAC's output, wired back to the ADC input (the default)
    Sine,      // offset + amplitude * sin(2 pi f t)
    Square,    // offset + amplitude for the first half of each period, offset - amplitude after
    Noise,     // offset + amplitude * u, u uniform in -1..1, fresh at every nanosecond
    Constant,  // offset
  };
  Kind kind = Kind::Loopback;
  double frequency_hz = 0.0;
  double amplitude = 0.0;
  double offset = 2048.0;
  std::uint32_t seed = 1;  // noise only: the same seed gives the same noise

  friend bool operator==(const AnalogInput&, const AnalogInput&) = default;
};

// The name of a kind as scenario files write it ("loopback", "sine", ...).
const char* analog_kind_name(AnalogInput::Kind kind);

class Converter {
 public:
  // 8192 words: the 4097 a station's block holds, and room to spare.
  static constexpr std::size_t kMemoryWords = 8192;
  static constexpr std::uint16_t kCodeMask = 0x0FFF;  // 12-bit converters

  static constexpr std::uint8_t kStatusReady = 0x80;
  static constexpr std::uint8_t kStatusRunning = 0x40;

  struct State {
    // Loading.
    bool loading = false;         // PC1 high
    bool block_open = false;      // block start seen, block end not yet
    std::uint16_t announced = 0;  // words the block start announced
    std::uint16_t loaded = 0;     // data words written into the block
    // Output.
    bool running = false;
    std::uint16_t last_address = 0;  // the output steps 0 .. last_address
    std::uint16_t address = 0;       // the word in the DAC now
    std::uint16_t dac = 0;           // the word in the DAC (its low 12 bits are converted)
    std::uint64_t steps = 0;         // output clock steps taken since power-on
    // Input.
    std::uint16_t adc_data = 0;  // the last conversion
    bool ready = false;
    std::uint64_t conversions = 0;
    // What the card sees of its control lines and clocks.
    std::uint8_t control_lines = 0;  // PC3-PC0 as levels on the card
    bool output_clock = false;
    bool sampling_clock = false;
    // Byte halves waiting for their high byte.
    bool data_low_held = false;
    bool control_low_held = false;
    std::uint8_t data_low = 0;
    std::uint8_t control_low = 0;
  };

  Converter(const Clock& clock, Diagnostics& diagnostics);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  void reset();

  // The bus.
  std::uint8_t read(unsigned offset);
  void write(unsigned offset, std::uint8_t value);
  std::uint16_t read_word(unsigned offset);
  void write_word(unsigned offset, std::uint16_t value);

  // Inputs from the board: port C's low lines as the 8255A drives them,
  // and the two clock lines.
  void set_control_lines(PortLines lines);
  void set_output_clock(bool level);
  void set_sampling_clock(bool level);

  void set_input(const AnalogInput& input) { input_ = input; }
  const AnalogInput& input() const { return input_; }
  // The ADC input at virtual time t_ns: for loopback, the DAC's code now.
  // No side effects.
  std::uint16_t input_at(std::int64_t t_ns) const;

  // The word in the DAC, changing at the virtual time of each step.
  Signal<std::uint16_t>& dac() { return dac_; }
  // The status's ready bit as a line: up at a conversion, down when it is read.
  Line& ready() { return ready_; }

  std::span<const std::uint16_t> memory() const { return memory_; }
  State snapshot() const { return state_; }

 private:
  void control_word(std::uint16_t value);
  void data_word(std::uint16_t value);
  void start_load();
  void end_load();
  void start_output();
  void show(std::uint16_t address);
  void set_ready(bool ready);

  const Clock& clock_;
  Diagnostics& diagnostics_;
  State state_;
  AnalogInput input_;
  std::array<std::uint16_t, kMemoryWords> memory_{};
  Signal<std::uint16_t> dac_{0};
  Line ready_{false};
};

}  // namespace labpc
