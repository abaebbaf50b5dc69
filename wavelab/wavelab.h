#pragma once

// wavelab: the waveform station. One buffer of samples, filled with a sine,
// a square wave or a random mix of two sines, sent to the card's DAC and
// filled again from its ADC, and shown as a curve over labelled axes after
// every key.

#include <array>
#include <cstdint>

namespace wavelab {

struct Wavelab {
  // Entries 0 to 4095 hold the waveform; 4096 is sent to the DAC after them
  // and is written by nothing, so it stays 0; 4097 is never used.
  std::array<std::int16_t, 4098> werte{};
  std::int16_t maxwert = 4096;  // the number of samples computed

  // The curve display: the largest x and y of the screen, read anew by
  // each drawing, and the text of one axis label.
  std::int16_t SCREENX = 0;
  std::int16_t SCREENY = 0;
  char buffer[10] = {};

  std::int16_t finished = 0;  // 1 once an ending key has been read

  // The station main loop: a screen after every key, until a key outside
  // the menu.
  void main();

  // Curve display.
  void graphinit();    // graphics on, or the failure texts and exit code 1
  void koordinaten();  // axes, ticks, labels and the menu line
  void messkurve();    // the curve of entries 0 to 4095

  // Waveform synthesis: each fills entries 0 to maxwert - 1.
  void sinus();     // two periods of a sine, 0 to 4095 around 2048
  void rechteck();  // two periods of a square wave, levels 0 and 4095
  void zufall();    // two sines with amplitudes and frequencies drawn at random
  // What zufall computes from the four values it drew.
  void zufallskurve(float amp1, float freq1, float amp2, float freq2);

  // Converter transfer module.
  void INITPORTS();
  void RESETPORTS();
  void INITAD();
  void INITTIMER();
  void WriteDA();
  void ReadAD();
  void EINLESESCHLEIFE();
  bool LESESCHLEIFE();

  // A draw of size n from the generator: 0 to n - 1.
  static std::int16_t random(std::int16_t n);
  // The phase of sample i for the frequency factor f, as the sine takes it.
  double phase(std::int16_t i, long double f) const;
};

// Runs the station from its start until it exits.
void run_wavelab();

}  // namespace wavelab
