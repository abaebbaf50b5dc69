#pragma once

// printf-style formatting, as the C library of the lab's compiler does it,
// for the conversions the programs use. The console's cprintf, sprintf and
// any later printf share it.
//
// A conversion is %[flags][width][.precision][length]type:
//   flags      -  left-justify in the width     0  pad with zeros
//              +  a sign on positive numbers too   space  a space there
//              #  0x (0X) before hex, a leading 0 for octal
//   width      digits, or * to take it from the arguments (negative: -)
//   precision  digits or *: the fewest digits of a number, the most bytes
//              of a string
//   length     h  short, l  long
//   type       d i  signed decimal   u  unsigned decimal   x X  hex
//              o  octal   c  one byte   s  a string   %  a percent sign
// A conversion the library does not know is copied as it stands, from its
// % on, and takes no argument. A null string prints as "(null)". Bytes are
// bytes: nothing is translated.

#include <cstdarg>
#include <string>

namespace labpc {

std::string format_text(const char* format, std::va_list args);

}  // namespace labpc
