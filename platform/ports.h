#pragma once

// Port input and output, as the CPU's IN and OUT instructions do them.

#include <cstdint>

namespace labpc {

std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);

// A word access at an even port carries the low byte at that port and the
// high byte at the next one.
std::uint16_t inport(std::uint16_t port);
void outport(std::uint16_t port, std::uint16_t value);

}  // namespace labpc
