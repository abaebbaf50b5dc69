#include "drivelab/drivelab.h"

#include "card/card.h"
#include "platform/console.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/maths.h"
#include "platform/ports.h"
#include "platform/stdio.h"

namespace drivelab {

namespace {

constexpr double pi = 3.141592653589793;  // the double nearest π
constexpr std::int16_t eintraege = 32;    // entries per table, addresses 0 to 31

// 1000 1001: mode set, group A mode 0, port A output, PC7-PC4 input,
// group B mode 0, port B output, PC3-PC0 input.
constexpr std::uint8_t modus_ausgabe = 0x89;
// 1001 1011: every port an input.
constexpr std::uint8_t modus_eingabe = 0x9B;
// 8253: counter 2, low byte then high byte, mode 3 (square wave), binary.
constexpr std::uint8_t zaehler2_modus3 = 0xB6;

// Port B bit 3 is the card memory's load line: 1 while loading and between
// runs, 0 during a run.
constexpr std::uint8_t laden = 0x08;
constexpr std::uint8_t laden_aus = 0xF7;  // AND mask
// Port A in a run: the address with control lines 7, 6, 5 at 1, 0, 0; at
// rest: all three at 1, address 0.
constexpr std::uint8_t lauf = 0x80;
constexpr std::uint8_t ruhe = 0xE0;

// The control lines of the five loading steps of one entry, sine table and
// cosine table.
constexpr std::uint8_t sintakt[5] = {0xE0, 0x80, 0xC0, 0x40, 0xC0};
constexpr std::uint8_t costakt[5] = {0xE0, 0x80, 0xA0, 0x20, 0xA0};

constexpr std::uint8_t irq10_irq11_frei = 0xF3;    // AND: clears bits 2 and 3 of the slave mask
constexpr std::uint8_t irq10_irq11_sperre = 0x0C;  // OR: sets them

constexpr std::uint8_t ctrl_break_vector = 0x1B;
constexpr std::uint8_t ctrl_c_vector = 0x23;
constexpr int taste_esc = 27;
constexpr int taste_ctrl_c = 3;

const char menuzeile[] = "s Starten, w Schrittweite, z Zeitkonstante, e Ende";
const char frage_step[] = "Schrittweite ist %d. Neuer Wert:";
const char frage_zeit[] = "Zeitkonstante ist %d. Neuer Wert:";

std::uint8_t low(std::uint16_t wort) { return static_cast<std::uint8_t>(wort & 0xFF); }
std::uint8_t high(std::uint16_t wort) { return static_cast<std::uint8_t>(wort >> 8); }

std::int16_t phasenwert(long double v) { return static_cast<std::int16_t>(labpc::truncate_to_int(v)); }

}  // namespace

void Drivelab::main() {
  sinuscosinus();
  inittimer();
  initports();
  initinter();
  loadram();
  old_vect1b = labpc::getvect(ctrl_break_vector);
  labpc::setvect(ctrl_break_vector, labpc::interrupt_entry(&Drivelab::break_entry, this));
  // DOS puts INT 23h back from the program's PSP when it ends.
  labpc::setvect(ctrl_c_vector, labpc::interrupt_entry(&Drivelab::ctrlc_entry, this));
  for (;;) {
    labpc::puts(menuzeile);
    const int taste = labpc::getch();
    if (abbruch || taste == taste_ctrl_c) ende();
    switch (taste) {
      case 's':
        starten();
        break;
      case 'w':
        labpc::printf(frage_step, step);
        eingabe(step);
        break;
      case 'z':
        labpc::printf(frage_zeit, zeit);
        eingabe(zeit);
        break;
      case 'e':
        ende();
      default:
        break;
    }
    if (abbruch) ende();
  }
}

// Truncation toward zero takes the midpoints down: 127.5 gives 127, 254.5
// gives 254 and 0.5 gives 0, so 255 never occurs.
void Drivelab::sinuscosinus() {
  for (std::int16_t i = 0; i < eintraege; ++i) {
    const double x = i * pi * 4.0 / 32.0;
    sinuswerte[i] = phasenwert(labpc::sine(x) * 254.0L / 2.0L + 127.5L);
    cosinuswerte[i] = phasenwert(labpc::cosine(x) * 254.0L / 2.0L + 127.5L);
  }
}

// Five steps an entry, each a write to port A and then to port B, back to
// back: the address in steps 0 to 2, the entry's low five bits on port A
// and its high three on port B in steps 3 and 4; the control lines on port
// A bits 7 to 5 from the table's sequence; the load line, port B bit 3, at 1.
void Drivelab::loadram() {
  const std::int16_t* const werte[2] = {sinuswerte, cosinuswerte};
  const std::uint8_t* const takte[2] = {sintakt, costakt};
  for (int tabelle = 0; tabelle < 2; ++tabelle) {
    const std::uint8_t* const takt = takte[tabelle];
    for (std::int16_t i = 0; i < eintraege; ++i) {
      const auto v = static_cast<std::uint16_t>(werte[tabelle][i]);
      for (int j = 0; j < 5; ++j) {
        std::uint16_t aport = 0;
        std::uint16_t bport = 0;
        if (j < 3) {
          aport = static_cast<std::uint16_t>(i | takt[j]);
          bport = laden;
        } else {
          aport = static_cast<std::uint16_t>((v & 0x1F) | takt[j]);
          bport = static_cast<std::uint16_t>((v >> 5) | laden);
        }
        labpc::outportb(card::port_a, low(aport));
        labpc::outportb(card::port_b, low(bport));
      }
    }
  }
  labpc::outportb(card::port_a, sintakt[0]);
  labpc::outportb(card::port_b, laden);
}

void Drivelab::initports() {
  labpc::outportb(card::ppi_control, modus_ausgabe);
  labpc::outportb(card::port_b, laden);
}

// No count yet: counter 2 does not count until the first run loads one.
void Drivelab::inittimer() { labpc::outportb(card::pit_control, zaehler2_modus3); }

void Drivelab::initinter() {
  old_vect10 = labpc::getvect(card::irq10_vector);
  old_vect11 = labpc::getvect(card::irq11_vector);
  labpc::setvect(card::irq10_vector, labpc::interrupt_entry(&Drivelab::interruptmotor_entry, this));
  labpc::setvect(card::irq11_vector, labpc::interrupt_entry(&Drivelab::interruptlight_entry, this));
  labpc::outportb(card::slave_mask,
                  static_cast<std::uint8_t>(labpc::inportb(card::slave_mask) & irq10_irq11_frei));
  labpc::enable();
}

void Drivelab::resetinter() {
  labpc::outportb(card::slave_mask,
                  static_cast<std::uint8_t>(labpc::inportb(card::slave_mask) | irq10_irq11_sperre));
  labpc::setvect(card::irq10_vector, old_vect10);
  labpc::setvect(card::irq11_vector, old_vect11);
}

void Drivelab::resetports() { labpc::outportb(card::ppi_control, modus_eingabe); }

void Drivelab::starten() {
  std::int16_t adresse = 0;
  std::int16_t finished = 0;
  irqstatus = 0;
  labpc::outportb(card::pit_control, zaehler2_modus3);
  const auto zaehlwert = static_cast<std::uint16_t>(zeit);
  labpc::outportb(card::counter2, low(zaehlwert));
  labpc::outportb(card::counter2, high(zaehlwert));
  labpc::outportb(card::slave_mask,
                  static_cast<std::uint8_t>(labpc::inportb(card::slave_mask) & irq10_irq11_frei));
  labpc::enable();
  labpc::outportb(card::port_b, static_cast<std::uint8_t>(labpc::inportb(card::port_b) & laden_aus));
  labpc::outportb(card::port_a, lauf);
  while (finished == 0) {
    if (irqstatus == 10) {
      irqstatus = 0;
      labpc::outportb(card::port_a,
                      static_cast<std::uint8_t>(low(static_cast<std::uint16_t>(adresse)) | lauf));
      // Widths outside -32 to 32 are first reduced modulo 32, so that one
      // correction brings the address back into 0 to 31 and no address bit
      // reaches the control lines. Within the range the reduction changes
      // no address.
      const std::int16_t weite = (step < -32 || step > 32) ? static_cast<std::int16_t>(step % 32) : step;
      adresse = static_cast<std::int16_t>(adresse + weite);
      if (adresse >= 32) adresse = static_cast<std::int16_t>(adresse - 32);
      if (adresse < 0) adresse = static_cast<std::int16_t>(adresse + 32);
    }
    if (labpc::kbhit()) {
      const int taste = labpc::getch();
      if (taste == taste_esc) finished = 1;
      if (taste == taste_ctrl_c) abbruch = 1;
    }
    if (abbruch) finished = 1;
  }
  labpc::outportb(card::port_b, static_cast<std::uint8_t>(labpc::inportb(card::port_b) | laden));
  labpc::outportb(card::port_a, ruhe);
  labpc::outportb(card::slave_mask,
                  static_cast<std::uint8_t>(labpc::inportb(card::slave_mask) | irq10_irq11_sperre));
}

void Drivelab::interruptmotor() {
  labpc::disable();
  irqstatus = 10;
  labpc::outportb(card::master_command, card::end_of_interrupt);
  labpc::outportb(card::slave_command, card::end_of_interrupt);
  labpc::enable();
}

void Drivelab::interruptlight() {
  labpc::disable();
  irqstatus = 11;
  labpc::outportb(card::master_command, card::end_of_interrupt);
  labpc::outportb(card::slave_command, card::end_of_interrupt);
  labpc::enable();
}

// Text that is not a number leaves the value as it was, and the rest of its
// line is dropped, so that the next prompt waits for new input.
void Drivelab::eingabe(std::int16_t& wert) {
  if (labpc::scanf("%d", &wert) != 1) {
    while (labpc::getchar() != '\n') {
    }
  }
}

void Drivelab::ende() {
  resetports();
  resetinter();
  labpc::setvect(ctrl_break_vector, old_vect1b);
  labpc::dos_exit(0);
}

void Drivelab::interruptmotor_entry(void* self) { static_cast<Drivelab*>(self)->interruptmotor(); }
void Drivelab::interruptlight_entry(void* self) { static_cast<Drivelab*>(self)->interruptlight(); }
void Drivelab::break_entry(void* self) { static_cast<Drivelab*>(self)->abbruch = 1; }
void Drivelab::ctrlc_entry(void* self) { static_cast<Drivelab*>(self)->ende(); }

void run_drivelab() {
  Drivelab program;
  program.main();
}

}  // namespace drivelab
