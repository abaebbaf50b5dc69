#pragma once

// The BIOS keyboard buffer: the ring of 16 words in the BIOS data area, of
// which 15 can be used. Each entry is a character code and a scan code; a
// key without a character code (a function or cursor key) has 0 there. A
// key typed into a full buffer is lost, as the BIOS does (it beeps).

#include <array>
#include <cstdint>

namespace labpc {

struct BiosKey {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

class BiosKeyboard {
 public:
  static constexpr unsigned kCapacity = 15;

  // Returns false when the buffer was full and the key is lost.
  bool push(BiosKey key);
  bool empty() const { return count_ == 0; }
  unsigned size() const { return count_; }
  BiosKey front() const { return ring_[head_]; }
  BiosKey pop();
  unsigned lost() const { return lost_; }

 private:
  std::array<BiosKey, kCapacity> ring_{};
  unsigned head_ = 0;
  unsigned count_ = 0;
  unsigned lost_ = 0;
};

}  // namespace labpc
