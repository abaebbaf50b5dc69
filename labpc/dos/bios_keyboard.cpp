/*
 * A fixed ring hands keys back in the order typed.
 */
#include "labpc/dos/bios_keyboard.h"

namespace labpc {

bool BiosKeyboard::push(BiosKey key) {
  if (count_ == kCapacity) {
    ++lost_;
    return false;
  }
  ring_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

// Needs a non-empty ring: count_ is unsigned and would wrap.
BiosKey BiosKeyboard::pop() {
  const BiosKey key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace labpc
