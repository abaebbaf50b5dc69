/*
 * Passes key calls to Dos and writes formatted text straight to the console.
 */
#include "labpc/dos/conio.h"

#include <string>

#include "labpc/console/format.h"

namespace labpc {

int Conio::getch() {
  // Throws RunStopped before the read is charged or its hook runs, if no key can come.
  dos_.check_key_can_come();
  return dos_.read_key_raw();
}

int Conio::kbhit() { return dos_.key_waiting() ? 1 : 0; }

int Conio::vcprintf(const char* format, std::va_list args) {
  const std::string text = format_text(format, args);
  cpu_.charge(cpu_.timing().service_ns);
  for (const char c : text) console_.write(static_cast<std::uint8_t>(c));
  return static_cast<int>(text.size());
}

}  // namespace labpc
