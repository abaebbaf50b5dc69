/*
 * Drops a byte written to the keyboard port and reports it on the diagnostics channel.
 */
#include "labpc/devices/kbd_port.h"

#include <cstdio>

namespace labpc {

void KbdPort::write(unsigned /*offset*/, std::uint8_t value) {
  char message[80];
  std::snprintf(message, sizeof message, "keyboard command 0x%02x is not modelled; ignored", value);
  diagnostics_.report_once("kbd_port", message);
}

}  // namespace labpc
