#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace labpc {

// A signal between two parts of the machine. It holds a level and tells its
// observers only when the level changes. The device that owns a signal
// drives it; the machine connects observers once, after every device
// exists. Trace, sound and panel observe signals and never drive them.
template <class T>
class Signal {
 public:
  using Observer = std::function<void(const T&)>;

  explicit Signal(T initial = T{}) : level_(initial) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  const T& level() const { return level_; }

  void set(const T& level) {
    if (level == level_) return;
    level_ = level;
    for (const auto& observer : observers_) observer(level_);
  }

  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

 private:
  T level_;
  std::vector<Observer> observers_;
};

using Line = Signal<bool>;

// The eight lines of a parallel port: the levels driven and which of them
// are driven at all (an input line is not driven by its port).
struct PortLines {
  std::uint8_t value = 0;
  std::uint8_t driven = 0;
  friend bool operator==(const PortLines&, const PortLines&) = default;
};

}  // namespace labpc
