// Converter transfer module: the buffer to the DAC and from the ADC.
//
// The module has its own port routines; the 8255A is in the converter mode
// 0x9A only inside WriteDA, and both entry points leave it with every port
// an input. The counters they start keep running after they return.

#include <cstdint>

#include "card/card.h"
#include "card/ports.h"
#include "platform/ports.h"
#include "wavelab/wavelab.h"

namespace wavelab {

namespace {

// How long ReadAD waits for one sample: 65,536 reads of the status byte,
// about 65 ms at 1 us each, some 2,400 periods of the sampling clock. A
// converter that has not answered by then is taken to have stopped.
constexpr std::uint32_t lesegrenze = 0x10000;

constexpr std::int16_t anzahl_proben = 4096;  // samples read by ReadAD
constexpr std::int16_t anzahl_worte = 4097;   // words sent by WriteDA

constexpr std::uint8_t low_byte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
constexpr std::uint8_t high_byte(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

}  // namespace

void Wavelab::INITPORTS() { labpc::outportb(card::ppi_control, card::converter_mode); }

void Wavelab::RESETPORTS() { labpc::outportb(card::ppi_control, card::reset_mode); }

// Sets PC3. It drives the line only when the low half of port C is an
// output; in the all-input mode the byte lands in the latch alone.
void Wavelab::INITAD() {
  const std::uint8_t c = labpc::inportb(card::port_c);
  labpc::outportb(card::port_c, static_cast<std::uint8_t>(c | card::pc3));
}

// The sampling clock: counter 1 as a square wave of 55 counts.
void Wavelab::INITTIMER() {
  labpc::outportb(card::pit_control, card::sampling_clock_control);
  labpc::outportb(card::counter1, low_byte(card::sampling_clock_count));
  labpc::outportb(card::counter1, high_byte(card::sampling_clock_count));
}

// Entries 0 to 4096 go out, 4097 words: the last is entry 4096, always 0.
void Wavelab::WriteDA() {
  INITPORTS();
  INITAD();

  const auto c = static_cast<std::uint8_t>(labpc::inportb(card::port_c) & card::pc0_to_pc2_low);
  labpc::outportb(card::port_c, c);
  labpc::outportb(card::port_c, static_cast<std::uint8_t>(c | card::pc1));

  labpc::outport(card::converter_status, card::block_start);
  // One uninterrupted block of word writes, no status test between them.
  for (std::int16_t i = 0; i < anzahl_worte; ++i) {
    labpc::outport(card::converter_data, static_cast<std::uint16_t>(werte[i]));
  }
  labpc::outport(card::converter_status, card::block_end);

  labpc::outportb(card::port_c,
                  static_cast<std::uint8_t>(labpc::inportb(card::port_c) & card::pc0_to_pc2_low));

  // The output clock: counter 0 as a square wave of 100 counts.
  labpc::outportb(card::pit_control, card::output_clock_control);
  labpc::outportb(card::counter0, low_byte(card::output_clock_count));
  labpc::outportb(card::counter0, high_byte(card::output_clock_count));

  labpc::outportb(card::port_c, static_cast<std::uint8_t>(labpc::inportb(card::port_c) | card::pc2));
  RESETPORTS();
}

// No mode word first: INITAD acts in whatever mode the 8255A is in.
void Wavelab::ReadAD() {
  INITTIMER();
  INITAD();
  (void)labpc::inport(card::converter_data);  // the word from before the clock ran
  EINLESESCHLEIFE();
  RESETPORTS();
}

// The words exactly as read, all 16 bits, into entries 0 to 4095. When a
// wait runs out, the read-in ends there: that entry and every later one
// keep what they held, and the buffer is a new curve up to that point.
void Wavelab::EINLESESCHLEIFE() {
  for (std::int16_t k = 0; k < anzahl_proben; ++k) {
    if (!LESESCHLEIFE()) return;
    werte[k] = static_cast<std::int16_t>(labpc::inport(card::converter_data));
  }
}

// Reads the status byte until bit 7 shows a sample, at most lesegrenze
// times; each read is one access to the card, so the converter runs on
// between them. Returns whether the sample is there.
bool Wavelab::LESESCHLEIFE() {
  for (std::uint32_t n = 0; n < lesegrenze; ++n) {
    if ((labpc::inportb(card::converter_status) & card::sample_ready) != 0) return true;
  }
  return false;
}

}  // namespace wavelab
