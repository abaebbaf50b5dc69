#include "labpc/dos/stdio.h"

#include "labpc/console/format.h"

namespace labpc {

namespace {

constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// One write to standard output (DOS 40h): a service call and its cost.
void Stdio::write_text(const std::string& text) {
  cpu_.charge(cpu_.timing().service_ns);
  for (const char c : text) {
    if (c == '\n') console_.write('\r');
    console_.write(static_cast<std::uint8_t>(c));
  }
}

int Stdio::vprintf(const char* format, std::va_list args) {
  const std::string text = format_text(format, args);
  write_text(text);
  return static_cast<int>(text.size());
}

int Stdio::puts(const char* text) {
  write_text(std::string(text) + "\n");
  return 0;
}

char Stdio::peek() {
  if (next_ == line_.size()) {
    line_ = dos_.read_line();
    next_ = 0;
    // Text mode: the CR before the line's LF is dropped.
    if (line_.size() >= 2 && line_.compare(line_.size() - 2, 2, "\r\n") == 0)
      line_.erase(line_.size() - 2, 1);
  }
  return line_[next_];
}

char Stdio::take() {
  const char c = peek();
  ++next_;
  return c;
}

int Stdio::getchar() {
  cpu_.charge(0);
  return static_cast<unsigned char>(take());
}

int Stdio::vscanf(const char* format, std::va_list args) {
  cpu_.charge(cpu_.timing().service_ns);
  int stored = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (is_space(*f)) {
      while (is_space(peek())) take();
      continue;
    }
    if (*f != '%') {
      if (peek() != *f) return stored;
      take();
      continue;
    }
    ++f;
    if (*f == '%') {
      while (is_space(peek())) take();
      if (peek() != '%') return stored;
      take();
      continue;
    }
    if (*f == 'h') ++f;
    if (*f != 'd') return stored;  // the only conversion the programs use
    while (is_space(peek())) take();
    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = take() == '-';
    if (!is_digit(peek())) return stored;  // the sign, if any, is used up, as in C
    // The number wraps at 32 bits, as the runtime's long does; the low 16
    // bits are stored.
    std::uint32_t value = 0;
    while (is_digit(peek())) value = value * 10u + static_cast<std::uint32_t>(take() - '0');
    if (negative) value = 0u - value;
    *va_arg(args, std::int16_t*) = static_cast<std::int16_t>(value & 0xFFFFu);
    ++stored;
  }
  return stored;
}

}  // namespace labpc
