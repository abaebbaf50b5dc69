#pragma once

// greeting: writes one fixed line and ends.

namespace greeting {

struct Greeting {
  // "GRP7-9 !", line feed, carriage return, and the '$' that ends the string
  // for the write-string service. The line feed comes first.
  const char MELDUNG[11] = {'G', 'R', 'P', '7', '-', '9', ' ', '!', '\x0A', '\x0D', '$'};

  void HAUPT();
};

void run_greeting();

}  // namespace greeting
