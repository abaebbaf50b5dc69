#pragma once

// The DOS console's standard output: the bytes the program writes, exactly
// as written (code page 437, no newline translation). Front ends observe it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace labpc {

class Console {
 public:
  using Observer = std::function<void(std::uint8_t)>;

  void write(std::uint8_t byte) {
    output_.push_back(static_cast<char>(byte));
    for (const auto& observer : observers_) observer(byte);
  }
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

  // Everything written so far.
  const std::string& output() const { return output_; }

 private:
  std::string output_;
  std::vector<Observer> observers_;
};

}  // namespace labpc
