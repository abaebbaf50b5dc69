#include "tunelab/tunelab.h"

#include "card/card.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/ports.h"

namespace tunelab {

namespace {

constexpr std::uint8_t taste_esc = 0x1B;
constexpr std::uint8_t erste_ziffer = 0x31;  // "1"
constexpr std::uint8_t letzte_ziffer = 0x38;  // "8"
constexpr std::uint8_t erste_note = 0x41;    // "A"
constexpr std::uint8_t letzte_note = 0x64;   // "d"
constexpr std::uint16_t max_noten = 100;

constexpr std::uint8_t ctrl_break_vector = 0x1B;
constexpr std::uint8_t ctrl_c_vector = 0x23;

// 8253 control words: counter 1 lsb/msb mode 2; counter 2 lsb/msb mode 0;
// counter 0 lsb/msb mode 3; counter 2 lsb/msb mode 4 at the end.
constexpr std::uint8_t zaehler1_modus2 = 0x74;
constexpr std::uint8_t zaehler2_modus0 = 0xB0;
constexpr std::uint8_t zaehler0_modus3 = 0x36;
constexpr std::uint8_t zaehler2_modus4 = 0xB8;

}  // namespace

void Tunelab::MAIN() {
  INITINTER();
  IRQ_ON();
  INITTIMER();
  IRQSTATUS = 0;
  ANZAHL = 0;
  ALT_1B = labpc::getvect(ctrl_break_vector);
  labpc::setvect(ctrl_break_vector, labpc::interrupt_entry(&Tunelab::BREAK_entry, this));
  // DOS puts INT 23h back from the program's PSP when it ends.
  labpc::setvect(ctrl_c_vector, labpc::interrupt_entry(&Tunelab::CTRLC_entry, this));
  EINLESEN();
  AUSGABE();
  SCHLUSS();
}

void Tunelab::INITTIMER() {
  labpc::outportb(card::pit_control, zaehler1_modus2);
  card::write_count(card::counter1, ZAEHLER);
  labpc::outportb(card::pit_control, zaehler2_modus0);  // no count: OUT stays low
  labpc::outportb(card::pit_control, zaehler0_modus3);  // no count: no tone yet
}

// Keys outside both tables do nothing. A key without a character code
// comes as 0 and its scan code; both are passed over, so a scan code is
// never taken for a note. A note typed when 100 are stored is dropped.
void Tunelab::EINLESEN() {
  for (;;) {
    const std::uint8_t taste = labpc::dos_read_key();
    if (ABBRUCH) SCHLUSS();
    if (taste == taste_esc) return;
    if (taste == 0) {
      labpc::dos_read_key();
      continue;
    }
    if (taste >= erste_ziffer && taste <= letzte_ziffer) {  // LAENGENAENDERUNG
      DAUER = LAENGE[taste - erste_ziffer];
    } else if (taste >= erste_note && taste <= letzte_note && ANZAHL < max_noten) {
      TOENE[ANZAHL] = static_cast<std::uint8_t>((taste - erste_note) * 2);
      TONLAENGE[ANZAHL] = DAUER;
      ++ANZAHL;
    }
  }
}

void Tunelab::AUSGABE() {
  for (std::uint16_t i = 0; i < ANZAHL; ++i) {
    card::write_count(card::counter0, TONTABELLE[TOENE[i] / 2]);
    INTERVALL(TONLAENGE[i]);
    while (IRQSTATUS != 1) {  // SCHLEIFE
      if (ABBRUCH) SCHLUSS();
      labpc::idle();
    }
    IRQSTATUS = 0;
  }
}

// Counter 2 gets a mode-4 control word and a count of 65536, so it raises
// no further interrupt; counter 0 keeps the last tone.
void Tunelab::SCHLUSS() {
  labpc::outportb(card::pit_control, zaehler2_modus4);
  card::write_count(card::counter2, 0);
  IRQ_OFF();
  RESETINTER();
  labpc::setvect(ctrl_break_vector, ALT_1B);
  labpc::dos_exit(0);
}

void Tunelab::BREAK_entry(void* self) { static_cast<Tunelab*>(self)->ABBRUCH = 1; }

void Tunelab::CTRLC_entry(void* self) { static_cast<Tunelab*>(self)->SCHLUSS(); }

void run_tunelab() {
  Tunelab program;
  program.MAIN();
}

}  // namespace tunelab
