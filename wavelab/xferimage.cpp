/*
 * Puts the 8255A in the converter mode with one control-port write, then returns.
 */
#include "wavelab/xferimage.h"

#include "card/card.h"
#include "platform/ports.h"

namespace wavelab {

void Xferimage::INITPORTS() { labpc::outportb(card::ppi_control, card::converter_mode); }

void run_xferimage() {
  Xferimage image;
  image.INITPORTS();
}

}  // namespace wavelab
