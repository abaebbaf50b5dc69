/*
 * Rotates the lamp pattern while the switches stay unchanged, or takes their new setting, then
 * shows it, counts the step and waits. The end pattern is tested only after it has been shown and
 * held.
 */
#include "chaser/chasecount.h"

#include "card/ports.h"
#include "chaser/running_light.h"
#include "platform/dos.h"

namespace chaser {

void Chasecount::MAIN() {
  card::INITPORTS();
  MUSTER = 0x00;
  ALTWERT = 0x00;
  SCHRITTE = 0;
  for (;;) {  // LOOP1
    const std::uint8_t schalter = card::READPORTB();
    if (schalter == ALTWERT) {
      MUSTER = rotate_right(MUSTER);  // WEITER1
      ZAUSGABE();
    } else {
      MUSTER = schalter;
      ALTWERT = schalter;
    }
    card::WRITEPORTA(MUSTER);  // WEITER2
    ++SCHRITTE;
    LOOP2();
    if (MUSTER == endmuster) {  // WEITER3
      card::RESETPORTS();
      labpc::dos_exit(0);
    }
  }
}

// The digits least significant first; at least one is always written.
void Chasecount::ZAUSGABE() {
  // Divides a copy down, because SCHRITTE has to keep its count: 120 comes out as 021.
  std::uint16_t v = SCHRITTE;
  do {  // SCHLEIFE
    const auto d = static_cast<std::uint8_t>(v % 10);
    v = static_cast<std::uint16_t>(v / 10);
    labpc::dos_write_char(static_cast<std::uint8_t>(0x30 + d));
  } while (v != 0);
}

void run_chasecount() {
  Chasecount program;
  program.MAIN();
}

}  // namespace chaser
