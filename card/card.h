#pragma once

// The interface card at I/O base 0x300 and the PC's interrupt controllers:
// the registers every program addresses.

#include <cstdint>

namespace card {

// 8255A parallel interface.
inline constexpr std::uint16_t port_a = 0x300;       // lamps; card memory address, data, control
inline constexpr std::uint16_t port_b = 0x301;       // switches; vehicle request in bit 7
inline constexpr std::uint16_t port_c = 0x302;       // converter control lines PC0-PC3
inline constexpr std::uint16_t ppi_control = 0x303;  // mode words, write only

// 8253 interval timer, counters clocked at 2 MHz.
inline constexpr std::uint16_t counter0 = 0x304;      // tone; converter output clock
inline constexpr std::uint16_t counter1 = 0x305;      // divider ahead of counter 2; sampling clock
inline constexpr std::uint16_t counter2 = 0x306;      // interval or period that raises IRQ10
inline constexpr std::uint16_t pit_control = 0x307;  // control words, write only

// Converter section.
inline constexpr std::uint16_t converter_data = 0x308;    // word: ADC sample in, DAC sample out
inline constexpr std::uint16_t converter_status = 0x30A;  // byte read: bit 7 = sample ready; word write: control
inline constexpr std::uint8_t sample_ready = 0x80;       // status bit 7
inline constexpr std::uint16_t block_start = 0x1001;     // control word ahead of the 4097 DAC words
inline constexpr std::uint16_t block_end = 0x0FFF;       // control word after them

// 1001 1010: mode set, group A mode 0, port A input, PC7-PC4 input,
// group B mode 0, port B input, PC3-PC0 output: the converter's control
// lines on port C.
inline constexpr std::uint8_t converter_mode = 0x9A;
inline constexpr std::uint8_t pc1 = 0x02;
inline constexpr std::uint8_t pc2 = 0x04;
inline constexpr std::uint8_t pc3 = 0x08;
inline constexpr std::uint8_t pc0_to_pc2_low = 0xF8;  // AND mask

// 8253 control words of the converter's clocks:
//   xx------ : counter
//   --11---- : low byte, then high byte
//   ----011- : mode 3, square wave
//   -------0 : binary counting
inline constexpr std::uint8_t sampling_clock_control = 0x76;   // counter 1
inline constexpr std::uint16_t sampling_clock_count = 0x0037;  // 55
inline constexpr std::uint8_t output_clock_control = 0x36;     // counter 0
inline constexpr std::uint16_t output_clock_count = 0x0064;    // 100

// 8259A pair of the PC/AT.
inline constexpr std::uint16_t master_command = 0x20;
inline constexpr std::uint16_t slave_command = 0xA0;
inline constexpr std::uint16_t slave_mask = 0xA1;  // bit 2 = IRQ10, bit 3 = IRQ11; 1 masks
inline constexpr std::uint8_t end_of_interrupt = 0x20;  // non-specific EOI

// Keyboard controller data port: the last scan code received.
inline constexpr std::uint16_t keyboard_data = 0x60;
inline constexpr std::uint8_t esc_make_code = 0x01;

// Interrupt vectors of the card's lines.
inline constexpr std::uint8_t irq10_vector = 0x72;  // counter 2
inline constexpr std::uint8_t irq11_vector = 0x73;  // light input

}  // namespace card
