#include "labpc/dos/runtime.h"

#include <string>

#include "labpc/console/format.h"

namespace labpc {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

std::uint32_t Runtime::time() {
  cpu_.charge(cpu_.timing().service_ns);
  // Whole seconds, as the DOS clock counts them; the result wraps like a
  // 32-bit time_t read as unsigned.
  return static_cast<std::uint32_t>(calendar_start_s_ + cpu_.now_ns() / kNsPerSecond);
}

// The generator is a few instructions of library code: an instruction
// boundary, with no cost the model resolves.
void Runtime::srand(std::uint16_t seed) {
  cpu_.charge(0);
  next_ = seed;
}

std::int16_t Runtime::rand() {
  cpu_.charge(0);
  next_ = next_ * 1103515245u + 12345u;
  return static_cast<std::int16_t>((next_ / 65536u) % 32768u);
}

// Library code too, writing to memory only.
int Runtime::vsprintf(char* out, const char* format, std::va_list args) {
  cpu_.charge(0);
  const std::string text = format_text(format, args);
  text.copy(out, text.size());
  out[text.size()] = '\0';
  return static_cast<int>(text.size());
}

}  // namespace labpc
