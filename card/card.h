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
