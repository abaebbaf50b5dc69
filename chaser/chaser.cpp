/*
 * Moves the lamp pattern one place per pass until the switches supply a new one, with LOOP2
 * setting the pace.
 */
#include "chaser/chaser.h"

#include "card/ports.h"
#include "chaser/running_light.h"
#include "platform/dos.h"

namespace chaser {

void Chaser::MAIN() {
  card::INITPORTS();
  MUSTER = 0x00;
  ALTWERT = 0x00;
  for (;;) {  // LOOP1
    const std::uint8_t schalter = card::READPORTB();
    if (schalter == ALTWERT) {
      MUSTER = rotate_right(MUSTER);  // WEITER1
    } else {
      MUSTER = schalter;
      ALTWERT = schalter;
    }
    card::WRITEPORTA(MUSTER);  // WEITER2
    LOOP2();
    // Rotation keeps the number of set bits, so 0xFF can only come from the switches.
    if (MUSTER == endmuster) {
      card::RESETPORTS();
      labpc::dos_exit(0);
    }
  }
}

void run_chaser() {
  Chaser program;
  program.MAIN();
}

}  // namespace chaser
