// Waveform synthesis.
//
// The samples are fixed to the bit by the order and precision of the
// arithmetic, which is the coprocessor's: every intermediate in 80-bit
// extended precision, the phase rounded to double before its sine, the
// variables of zufall rounded to float where they are assigned, and a
// sample made by truncation toward zero. So the sine of the double nearest
// 2π, a tiny negative number, puts 2047 at the middle of sinus, not 2048.

#include <cstdint>

#include "platform/maths.h"
#include "platform/runtime.h"
#include "wavelab/wavelab.h"

namespace wavelab {

namespace {

constexpr double pi = 3.141592653589793;  // the double nearest π
constexpr long double faktor = 2.0L;      // two periods over the buffer
constexpr long double vollausschlag = 4095.0L;
constexpr long double mitte = 2048.0L;
constexpr long double rechteckskala = 0.5L;
constexpr long double teiler_amp1 = 20.0L;
constexpr long double teiler_amp2 = 30.0L;
constexpr long double teiler_summe = 4.0L;

// The x87 keeps a value in 80 bits until it is stored to memory in a
// narrower format; only that store rounds it. A volatile variable is such a
// store on every build, the 16-bit one included, where GCC does not round
// at a cast alone.
double round_to_double(long double x) {
  volatile double rounded = static_cast<double>(x);
  return rounded;
}

float round_to_float(long double x) {
  volatile float rounded = static_cast<float>(x);
  return rounded;
}

std::int16_t sample(long double v) { return static_cast<std::int16_t>(labpc::truncate_to_int(v)); }

}  // namespace

// (2·i) · π · f / maxwert, with 2·i a 16-bit integer and the product and
// quotient in extended precision; the sine then gets it as a double.
double Wavelab::phase(std::int16_t i, long double f) const {
  const auto zwei_i = static_cast<std::int16_t>(2 * i);
  return round_to_double(static_cast<long double>(zwei_i) * pi * f / static_cast<long double>(maxwert));
}

void Wavelab::sinus() {
  for (std::int16_t i = 0; i < maxwert; ++i) {
    const long double s = labpc::sine(phase(i, faktor));
    werte[i] = sample(s * vollausschlag / 2.0L + mitte);
  }
}

// High where the sine is above 0, low where it is 0 or below: the ceiling
// of half the sine is 1 or 0 (or -0).
void Wavelab::rechteck() {
  for (std::int16_t i = 0; i < maxwert; ++i) {
    const long double s = labpc::sine(phase(i, faktor));
    const double h = round_to_double(s * rechteckskala);
    werte[i] = sample(labpc::ceiling(h) * vollausschlag);
  }
}

// Reseeded from the calendar at every call, so two calls within one second
// draw the same values and give the same curve.
void Wavelab::zufall() {
  labpc::seed_random(static_cast<std::uint16_t>(labpc::calendar_time()));
  const float amp1 = round_to_float(static_cast<long double>(random(19) + 1) / teiler_amp1);
  const float freq1 = round_to_float(random(9) + 1);
  const float amp2 = round_to_float(static_cast<long double>(random(9) + 1) / teiler_amp2);
  const float freq2 = round_to_float((random(9) + 1) * 3);
  zufallskurve(amp1, freq1, amp2, freq2);
}

// The first sine runs through freq1 periods, the second through freq2; the
// division by 4 keeps every sample between 768 and 3327.
void Wavelab::zufallskurve(float amp1, float freq1, float amp2, float freq2) {
  for (std::int16_t i = 0; i < maxwert; ++i) {
    const float kurve1 = round_to_float(labpc::sine(phase(i, freq1)) * (amp1 * vollausschlag));
    const float kurve2 = round_to_float(labpc::sine(phase(i, freq2)) * (amp2 * vollausschlag));
    werte[i] = sample((static_cast<long double>(kurve1) + kurve2) / teiler_summe + mitte);
  }
}

// (r · n) / 32768 in 32-bit arithmetic, truncated.
std::int16_t Wavelab::random(std::int16_t n) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(labpc::next_random()) * n / 32768);
}

}  // namespace wavelab
