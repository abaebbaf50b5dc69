#pragma once

#include <cstdint>
#include <string>

namespace labpc {

// A code page 437 byte as UTF-8, as the PC's text screen shows it (control
// codes below 0x20 as their graphic glyphs are not needed: they come out as
// a space).
const char* cp437_to_utf8(std::uint8_t byte);

// A whole CP437 text as UTF-8, control codes kept as they are.
std::string cp437_text_to_utf8(const std::string& text);

}  // namespace labpc
