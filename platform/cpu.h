#pragma once

// What a program sees of the processor itself.

#include <cstdint>

#include "platform/far_ptr.h"

namespace labpc {

// The interrupt flag (STI and CLI).
void enable();
void disable();

// One pass of a busy-wait loop: a decrement and a branch, costing the
// processor's time and nothing else. A countdown built from these passes
// cannot be optimised away.
void busy_pass();

// One pass of a polling loop that waits for something an interrupt or a
// device will change. The processor may halt until then.
void idle();

// A far address for a handler, to be put into the vector table with
// setvect. The same handler and context give the same address.
FarPtr interrupt_entry(InterruptHandler handler, void* context);

}  // namespace labpc
