// The maths of platform/maths.h, done by the x87 itself.
//
// Each function is one asm statement, so that no compiler, at any
// optimisation level, replaces the instruction by a library call or folds it
// into other code. On x86-64 a long double is the x87's 80-bit format and
// comes back in st(0); the 16-bit DOS build uses the same statements.
// FISTTP (truncating store) would be shorter but is an SSE3 instruction; a
// 387 needs the rounding control for it, as the C compilers of its day did.

#include "platform/maths.h"

namespace labpc {

namespace {

// x87 control word, bits 11-10: rounding control.
//   00 nearest or even, 01 down (toward -∞), 10 up (toward +∞), 11 chop
constexpr unsigned kRoundingControlMask = 0x0C00;
constexpr unsigned kRoundUp = 0x0800;
constexpr unsigned kChop = 0x0C00;

}  // namespace

long double sine(long double x) {
  asm("fsin" : "+t"(x));
  return x;
}

long double cosine(long double x) {
  asm("fcos" : "+t"(x));
  return x;
}

long double ceiling(long double x) {
  std::uint16_t saved;
  std::uint16_t rounding_up;
  unsigned scratch;
  // Save the control word, set the rounding control to up, round, restore.
  asm("fnstcw %[saved]\n\t"
      "movzwl %[saved], %[scratch]\n\t"
      "andl %[keep], %[scratch]\n\t"
      "orl %[mode], %[scratch]\n\t"
      "movw %w[scratch], %[changed]\n\t"
      "fldcw %[changed]\n\t"
      "frndint\n\t"
      "fldcw %[saved]"
      : "+t"(x), [saved] "=m"(saved), [changed] "=m"(rounding_up), [scratch] "=&r"(scratch)
      : [keep] "i"(0xFFFF & ~kRoundingControlMask), [mode] "i"(kRoundUp));
  return x;
}

std::int32_t truncate_to_int(long double x) {
  std::int32_t result;
  std::uint16_t saved;
  std::uint16_t chopping;
  unsigned scratch;
  // Save the control word, set the rounding control to chop, store the
  // integer (popping x), restore.
  asm("fnstcw %[saved]\n\t"
      "movzwl %[saved], %[scratch]\n\t"
      "orl %[mode], %[scratch]\n\t"
      "movw %w[scratch], %[changed]\n\t"
      "fldcw %[changed]\n\t"
      "fistpl %[result]\n\t"
      "fldcw %[saved]"
      : [result] "=m"(result), [saved] "=m"(saved), [changed] "=m"(chopping), [scratch] "=&r"(scratch)
      : "t"(x), [mode] "i"(kChop)
      : "st");
  return result;
}

}  // namespace labpc
