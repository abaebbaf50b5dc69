/*
 * Writes the fixed line through DOS, then ends the program with exit code 0.
 */
#include "greeting/greeting.h"

#include "platform/dos.h"

namespace greeting {

void Greeting::HAUPT() {
  labpc::dos_write_string(MELDUNG);
  labpc::dos_exit(0);
}

void run_greeting() {
  Greeting program;
  program.HAUPT();
}

}  // namespace greeting
