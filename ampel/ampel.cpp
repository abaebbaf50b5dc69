#include "ampel/ampel.h"

#include "card/card.h"
#include "card/ports.h"
#include "platform/dos.h"
#include "platform/ports.h"

namespace ampel {

namespace {

constexpr std::uint8_t anforderung = 0x80;  // port B bit 7: 0 while a vehicle waits

// 8253 control words: counter 1 lsb/msb mode 2; counter 2 lsb/msb mode 0.
constexpr std::uint8_t zaehler1_modus2 = 0x74;
constexpr std::uint8_t zaehler2_modus0 = 0xB0;

}  // namespace

void Ampel::MAIN() {
  card::INITPORTS();
  INITINTER();
  IRQ_ON();
  INITTIMER();
  IRQSTATUS = 0;
  for (;;) {
    labpc::outportb(card::port_a, ABLAUF[0]);
    ABFRAGE();
    if (AUTODA == 1) {
      AUTODA = 0;
      for (unsigned p = 1; p <= 8; ++p) {  // SCHLEIFE
        labpc::outportb(card::port_a, ABLAUF[p]);
        INTERVALL(LAENGE[p - 1]);
        IRQSTATUS = 0;
        ABFRAGE();
        WARTEN();
      }
    }
    if (labpc::inportb(card::keyboard_data) == card::esc_make_code) break;
  }
  IRQ_OFF();
  RESETINTER();
  card::RESETPORTS();
  labpc::dos_exit(0);
}

void Ampel::INITTIMER() {
  labpc::outportb(card::pit_control, zaehler1_modus2);
  card::write_count(card::counter1, ZAEHLER);
  labpc::outportb(card::pit_control, zaehler2_modus0);
}

// Sets AUTODA on a request; never clears it.
void Ampel::ABFRAGE() {
  if ((labpc::inportb(card::port_b) & anforderung) == 0) AUTODA = 1;
}

void run_ampel() {
  Ampel program;
  program.MAIN();
}

}  // namespace ampel
