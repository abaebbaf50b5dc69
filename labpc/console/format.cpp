/*
 * Expands a format in one pass: plain bytes are copied, and each % sequence is parsed into a
 * Conversion whose type decides what is taken from the argument list. Numbers become a prefix and
 * digits, which put_field pads and joins; strings and single bytes go through put_text, which pads
 * with blanks only. Arguments are taken strictly in format order, a * width or precision before
 * its value, so the caller's argument types must match the format.
 */
#include "labpc/console/format.h"

#include <cstddef>

namespace labpc {

namespace {

struct Conversion {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;  // none given
  char length = 0;     // 0, 'h' or 'l'
};

// A zero or negative count adds nothing, so callers can pass width minus length even when the text
// is wider than the field.
void pad(std::string& out, int count, char fill) {
  if (count > 0) out.append(static_cast<std::size_t>(count), fill);
}

// The field: sign or prefix, zeros, digits, justified in the width.
void put_field(std::string& out, const Conversion& conversion, const std::string& prefix,
               const std::string& digits) {
  int zeros = 0;
  // A given precision sets the zeros by itself and overrides the 0 flag: %05.3d of 7 gives two
  // blanks and 007, while %05d of -42 gives -0042.
  if (conversion.precision >= 0) {
    zeros = conversion.precision - static_cast<int>(digits.size());
  } else if (conversion.zero && !conversion.left) {
    zeros = conversion.width - static_cast<int>(prefix.size() + digits.size());
  }
  if (zeros < 0) zeros = 0;
  const int length = static_cast<int>(prefix.size() + digits.size()) + zeros;
  if (!conversion.left) pad(out, conversion.width - length, ' ');
  out += prefix;
  pad(out, zeros, '0');
  out += digits;
  if (conversion.left) pad(out, conversion.width - length, ' ');
}

std::string digits_of(unsigned long value, unsigned base, bool upper, int precision) {
  // A precision of 0 prints the value 0 as no digits at all.
  if (value == 0 && precision == 0) return {};
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits come out lowest first and are reversed below. The longest case, a 64-bit value in
  // octal, needs 22 characters.
  char reversed[24];
  std::size_t n = 0;
  do {
    reversed[n++] = symbols[value % base];
    value /= base;
  } while (value != 0);
  std::string digits;
  while (n > 0) digits.push_back(reversed[--n]);
  return digits;
}

void put_signed(std::string& out, const Conversion& conversion, long value) {
  const bool negative = value < 0;
  // Negated as unsigned, so the most negative value has its magnitude too.
  const unsigned long magnitude =
      negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  std::string prefix;
  // A minus sign wins over the + flag, and + wins over the space flag.
  if (negative) {
    prefix = "-";
  } else if (conversion.plus) {
    prefix = "+";
  } else if (conversion.space) {
    prefix = " ";
  }
  put_field(out, conversion, prefix, digits_of(magnitude, 10, false, conversion.precision));
}

void put_unsigned(std::string& out, Conversion conversion, unsigned long value, char type) {
  const unsigned base = type == 'o' ? 8 : (type == 'u' ? 10 : 16);
  std::string digits = digits_of(value, base, type == 'X', conversion.precision);
  std::string prefix;
  // The octal 0 is added as a digit, so it counts towards the precision: %#.3o of 8 gives 010. It
  // is left out when the digits already start with 0, but a 0 printed with precision 0 still gets
  // it.
  if (conversion.alternate && type == 'o' && (digits.empty() || digits[0] != '0')) {
    digits.insert(digits.begin(), '0');
  } else if (conversion.alternate && base == 16 && value != 0) {
    prefix = type == 'X' ? "0X" : "0x";
  }
  put_field(out, conversion, prefix, digits);
}

void put_text(std::string& out, const Conversion& conversion, const char* text, std::size_t length) {
  const int count = static_cast<int>(length);
  if (!conversion.left) pad(out, conversion.width - count, ' ');
  out.append(text, length);
  if (conversion.left) pad(out, conversion.width - count, ' ');
}

// Stops at the terminator or at the precision, whichever comes first, so %.2s of "abc" prints ab.
// A negative precision sets no limit.
std::size_t bounded_length(const char* text, int precision) {
  std::size_t n = 0;
  while (text[n] != '\0' && (precision < 0 || n < static_cast<std::size_t>(precision))) ++n;
  return n;
}

}  // namespace

std::string format_text(const char* format, std::va_list args) {
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    // Kept so that an unknown or cut-off conversion can be copied from its % on.
    const char* const start = p++;
    Conversion conversion;
    // Flags may come in any order and repeat. A 0 counts as a flag only before the width starts,
    // so %010d is the 0 flag and width 10.
    for (;; ++p) {
      if (*p == '-')
        conversion.left = true;
      else if (*p == '0')
        conversion.zero = true;
      else if (*p == '+')
        conversion.plus = true;
      else if (*p == ' ')
        conversion.space = true;
      else if (*p == '#')
        conversion.alternate = true;
      else
        break;
    }
    if (*p == '*') {
      conversion.width = va_arg(args, int);
      if (conversion.width < 0) {
        conversion.left = true;
        conversion.width = -conversion.width;
      }
      ++p;
    } else {
      for (; *p >= '0' && *p <= '9'; ++p) conversion.width = conversion.width * 10 + (*p - '0');
    }
    if (*p == '.') {
      ++p;
      // A point with no digits after it means precision 0, not none.
      conversion.precision = 0;
      if (*p == '*') {
        conversion.precision = va_arg(args, int);  // negative: as if none were given
        ++p;
      } else {
        for (; *p >= '0' && *p <= '9'; ++p) conversion.precision = conversion.precision * 10 + (*p - '0');
      }
    }
    if (*p == 'h' || *p == 'l') conversion.length = *p++;

    switch (*p) {
      case 'd':
      case 'i': {
        long value = conversion.length == 'l' ? va_arg(args, long) : va_arg(args, int);
        // A short is passed as an int, so it is taken as one and then cut to 16 bits: %hd of 40000
        // prints -25536.
        if (conversion.length == 'h') value = static_cast<short>(value);
        put_signed(out, conversion, value);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        unsigned long value = conversion.length == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        if (conversion.length == 'h') value = static_cast<unsigned short>(value);
        put_unsigned(out, conversion, value, *p);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        // Passed with its length, so a zero byte is written like any other.
        put_text(out, conversion, &c, 1);
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        if (text == nullptr) text = "(null)";
        put_text(out, conversion, text, bounded_length(text, conversion.precision));
        break;
      }
      case '%':
        out.push_back('%');
        break;
      case '\0':
        // The format ends inside a conversion: what there is of it stands.
        out.append(start, static_cast<std::size_t>(p - start));
        // Returning here keeps the loop's ++p from stepping past the terminator.
        return out;
      default:
        out.append(start, static_cast<std::size_t>(p - start + 1));
        break;
    }
  }
  return out;
}

}  // namespace labpc
