#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace labpc {

// The PC's I/O address space. Every port access is routed to the device that
// claims the port; an unclaimed port reads 0xFF and ignores writes, as an
// ISA bus with nothing answering does.
//
// A device is any object with `std::uint8_t read(unsigned offset)` and
// `void write(unsigned offset, std::uint8_t value)`. A device that treats a
// word access as one operation (the converter's data register) also maps a
// word handler; every other word access is split into the low byte at the
// port and the high byte at the next one.
class IoBus {
 public:
  static constexpr std::uint8_t kOpenBus = 0xFF;

  IoBus();

  template <class Device>
  void map(std::uint16_t first_port, unsigned count, Device& device) {
    const auto index = add_device(&device, &read_thunk<Device>, &write_thunk<Device>, nullptr,
                                  nullptr, first_port);
    for (unsigned i = 0; i < count; ++i) port_device_[static_cast<std::uint16_t>(first_port + i)] = index;
  }

  // A word handler for one even port of a device already mapped there.
  template <class Device>
  void map_word(std::uint16_t port, Device& device) {
    const auto index = add_device(&device, &read_thunk<Device>, &write_thunk<Device>,
                                  &read_word_thunk<Device>, &write_word_thunk<Device>,
                                  port_base(port));
    port_device_[port] = index;
    word_port_[port] = true;
  }

  std::uint8_t read(std::uint16_t port);
  void write(std::uint16_t port, std::uint8_t value);
  std::uint16_t read_word(std::uint16_t port);
  void write_word(std::uint16_t port, std::uint16_t value);

  bool claimed(std::uint16_t port) const { return port_device_[port] != 0; }

 private:
  using ReadFn = std::uint8_t (*)(void*, unsigned);
  using WriteFn = void (*)(void*, unsigned, std::uint8_t);
  using ReadWordFn = std::uint16_t (*)(void*, unsigned);
  using WriteWordFn = void (*)(void*, unsigned, std::uint16_t);

  struct Entry {
    void* device = nullptr;
    ReadFn read = nullptr;
    WriteFn write = nullptr;
    ReadWordFn read_word = nullptr;
    WriteWordFn write_word = nullptr;
    std::uint16_t base = 0;
  };

  template <class D>
  static std::uint8_t read_thunk(void* d, unsigned offset) { return static_cast<D*>(d)->read(offset); }
  template <class D>
  static void write_thunk(void* d, unsigned offset, std::uint8_t v) { static_cast<D*>(d)->write(offset, v); }
  template <class D>
  static std::uint16_t read_word_thunk(void* d, unsigned offset) { return static_cast<D*>(d)->read_word(offset); }
  template <class D>
  static void write_word_thunk(void* d, unsigned offset, std::uint16_t v) {
    static_cast<D*>(d)->write_word(offset, v);
  }

  std::uint8_t add_device(void* device, ReadFn, WriteFn, ReadWordFn, WriteWordFn, std::uint16_t base);
  std::uint16_t port_base(std::uint16_t port) const;

  std::vector<Entry> entries_;                     // entry 0 is the open bus
  std::array<std::uint8_t, 0x10000> port_device_{};  // index into entries_
  std::array<bool, 0x10000> word_port_{};
};

}  // namespace labpc
