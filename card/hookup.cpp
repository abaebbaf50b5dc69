/*
 * Takes over the IRQ10 vector and turns the end of a counter 2 interval into a flag that the main
 * flow polls. INITINTER has to run before IRQ_ON, and IRQ_OFF before RESETINTER, so that an
 * unmasked IRQ10 finds INTER1 installed. WARTEN leaves IRQSTATUS at 1, so the caller clears it
 * before the next wait.
 */
#include "card/hookup.h"

#include "card/card.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"

namespace card {

namespace {
constexpr std::uint8_t irq10_unmask = 0xFB;  // AND: clears bit 2 of the slave mask
constexpr std::uint8_t irq10_mask = 0x04;    // OR: sets it
}  // namespace

void write_count(std::uint16_t port, std::uint16_t count) {
  labpc::outportb(port, static_cast<std::uint8_t>(count & 0xFF));
  labpc::outportb(port, static_cast<std::uint8_t>(count >> 8));
}

void Hookup::INITINTER() {
  const labpc::FarPtr alt = labpc::getvect(irq10_vector);
  VEC_SEG = alt.segment;
  VEC_OFS = alt.offset;
  labpc::setvect(irq10_vector, labpc::interrupt_entry(&Hookup::INTER1_entry, this));
}

void Hookup::IRQ_ON() {
  labpc::outportb(slave_mask, static_cast<std::uint8_t>(labpc::inportb(slave_mask) & irq10_unmask));
  labpc::enable();
}

void Hookup::IRQ_OFF() {
  labpc::outportb(slave_mask, static_cast<std::uint8_t>(labpc::inportb(slave_mask) | irq10_mask));
}

void Hookup::RESETINTER() { labpc::setvect(irq10_vector, labpc::FarPtr{VEC_SEG, VEC_OFS}); }

// The handler does not pass the interrupt on to the one it replaced.
void Hookup::INTER1() {
  IRQSTATUS = 1;
  // IRQ10 reaches the CPU through the slave and then the master, so both need the EOI before they
  // deliver it again.
  labpc::outportb(master_command, end_of_interrupt);
  labpc::outportb(slave_command, end_of_interrupt);
}

void Hookup::INTER1_entry(void* self) { static_cast<Hookup*>(self)->INTER1(); }

void Hookup::INTERVALL(std::uint16_t einheiten) { write_count(counter2, einheiten); }

void Hookup::WARTEN() {
  while (IRQSTATUS != 1) labpc::idle();
}

}  // namespace card
