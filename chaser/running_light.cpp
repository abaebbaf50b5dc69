/*
 * Paces both running lights by counting wartezeit down to zero.
 */
#include "chaser/running_light.h"

#include "platform/cpu.h"

namespace chaser {

void LOOP2() {
  for (std::uint32_t zaehler = wartezeit; zaehler != 0; --zaehler) labpc::busy_pass();
}

}  // namespace chaser
