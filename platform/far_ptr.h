#pragma once

#include <cstdint>

namespace labpc {

// A real-mode far address, segment:offset, as the interrupt vector table
// holds it.
struct FarPtr {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// An interrupt handler: a plain function. The platform's interrupt stub
// calls it with the context given when the entry was made and returns from
// the interrupt afterwards.
using InterruptHandler = void (*)(void* context);

}  // namespace labpc
