/*
 * Formats port accesses as lines of text and gathers them in a buffer. The buffer goes to the file
 * once it reaches 64 KiB and again in finish(), which then commits the file.
 */
#include "labpc/frontends/trace.h"

#include <charconv>

namespace labpc {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::size_t kFlushSize = 1 << 16;

// Goes from the highest digit down, so leading zeros stay: 0x8b in 2 digits takes shifts 4 and 0.
void append_hex(std::string& out, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHexDigits[(value >> shift) & 0xF]);
}

}  // namespace

void format_trace_line(std::string& out, std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                       std::uint16_t value) {
  // A 64-bit time needs at most 20 characters, so to_chars cannot run out of room.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, t_ns);
  out.append(digits, result.ptr);
  out.append(is_out ? " out " : " in ");
  out.append(is_word ? "w 0x" : "b 0x");
  append_hex(out, port, port > 0xFFF ? 4 : 3);
  out.append(" 0x");
  append_hex(out, value, is_word ? 4 : 2);
  out.push_back('\n');
}

void TraceWriter::on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                                 std::uint16_t value) {
  format_trace_line(buffer_, t_ns, is_out, is_word, port, value);
  if (buffer_.size() >= kFlushSize) flush();
}

void TraceWriter::flush() {
  file_.write(buffer_);
  buffer_.clear();
}

void TraceWriter::finish() {
  flush();
  file_.commit();
}

}  // namespace labpc
