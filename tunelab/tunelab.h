#pragma once

// tunelab: the tone player. The user types a melody, note keys "A" to "d"
// and digit keys for the note value, ESC ends the input; the melody is then
// played on counter 0 (the tone, square wave) with counter 2 timing each
// note by interrupt.

#include <cstdint>

#include "card/hookup.h"
#include "platform/far_ptr.h"

namespace tunelab {

struct Tunelab : card::Hookup {
  std::uint16_t ZAEHLER = 5000;  // counter 1 divisor: one unit is 2.5 ms at 2 MHz
  std::uint16_t DAUER = 400;     // duration of the notes typed from now on, in units
  // Durations of the digit keys "1" to "8": a whole note is 400 units; "5"
  // and "7" give 0, which the phase timer counts as 65536.
  const std::uint16_t LAENGE[8] = {400, 200, 13, 100, 0, 25, 0, 50};
  // Counter 0 divisors for the notes "A" (110 Hz) to "d", three octaves in
  // equal-tempered semitones at a 2 MHz counter clock.
  const std::uint16_t TONTABELLE[36] = {
      18182, 17161, 16198, 15289, 14431, 13621, 12857, 12135, 11454, 10811, 10205, 9632,
      9091,  8581,  8099,  7645,  7216,  6811,  6428,  6068,  5727,  5406,  5102,  4816,
      4545,  4290,  4050,  3822,  3608,  3405,  3214,  3034,  2864,  2703,  2551,  2408,
  };
  std::uint8_t TOENE[100] = {};       // twice the note number: the byte offset in TONTABELLE
  std::uint16_t TONLAENGE[100] = {};  // the duration of each note
  std::uint16_t ANZAHL = 0;

  // The break key. Ctrl-Break sets ABBRUCH (INT 1Bh, at any time); a Ctrl-C
  // read from the keyboard makes DOS call INT 23h. Either way the program
  // ends through SCHLUSS, so the hookup is undone.
  volatile std::uint8_t ABBRUCH = 0;
  labpc::FarPtr ALT_1B{};

  void MAIN();
  void INITTIMER();
  void EINLESEN();
  void AUSGABE();
  [[noreturn]] void SCHLUSS();

  static void BREAK_entry(void* self);
  static void CTRLC_entry(void* self);
};

void run_tunelab();

}  // namespace tunelab
