#pragma once

// The floating-point maths of the waveform station, done by the numeric
// coprocessor (a 387 or later) in its 80-bit extended format, so that every
// build of a program computes the same bits.
//
// The results are the x87's own: fsin and fcos take their argument as it is,
// with the coprocessor's internal 66-bit π for the reduction, and are meant
// for arguments below 2^63 in magnitude. Nothing here touches the machine's
// clock; these are instructions, not services.

#include <cstdint>

namespace labpc {

// FSIN, FCOS.
long double sine(long double x);
long double cosine(long double x);

// FRNDINT with the rounding control set to round up (toward +∞); the
// control word is restored afterwards. The ceiling of a value in (-1, 0) is
// -0.
long double ceiling(long double x);

// FISTP with the rounding control set to chop: the conversion of a
// floating-point value to an integer that C does, truncation toward zero.
// A value outside the 32-bit range gives the x87's integer indefinite,
// 0x80000000.
std::int32_t truncate_to_int(long double x);

}  // namespace labpc
