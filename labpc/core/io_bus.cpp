/*
 * Routes each access through a table that gives every port an index into the device entries.
 * Handlers get the offset from the entry's base, not the port number. A word access goes to a word
 * handler where the port has one and is otherwise made of two byte accesses.
 */
#include "labpc/core/io_bus.h"

#include <cassert>

namespace labpc {

IoBus::IoBus() { entries_.emplace_back(); }

std::uint8_t IoBus::add_device(void* device, ReadFn read_fn, WriteFn write_fn, ReadWordFn read_word_fn,
                               WriteWordFn write_word_fn, std::uint16_t base) {
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // The same device at the same base shares one entry, so adding a word handler leaves the ports
    // already routed to it valid.
    if (e.device == device && e.base == base) {
      // A plain byte mapping passes null here and must not clear word handlers set earlier.
      if (read_word_fn != nullptr) {
        e.read_word = read_word_fn;
        e.write_word = write_word_fn;
      }
      return static_cast<std::uint8_t>(i);
    }
  }
  // The index has to fit the 8-bit table of ports.
  assert(entries_.size() < 256);
  entries_.push_back(Entry{device, read_fn, write_fn, read_word_fn, write_word_fn, base});
  return static_cast<std::uint8_t>(entries_.size() - 1);
}

std::uint16_t IoBus::port_base(std::uint16_t port) const {
  const std::uint8_t index = port_device_[port];
  assert(index != 0 && "map_word needs the device mapped at that port first");
  return entries_[index].base;
}

std::uint8_t IoBus::read(std::uint16_t port) {
  const std::uint8_t index = port_device_[port];
  if (index == 0) return kOpenBus;
  const Entry& e = entries_[index];
  return e.read(e.device, static_cast<unsigned>(port - e.base));
}

void IoBus::write(std::uint16_t port, std::uint8_t value) {
  const std::uint8_t index = port_device_[port];
  if (index == 0) return;
  const Entry& e = entries_[index];
  e.write(e.device, static_cast<unsigned>(port - e.base), value);
}

std::uint16_t IoBus::read_word(std::uint16_t port) {
  if (word_port_[port]) {
    const Entry& e = entries_[port_device_[port]];
    return e.read_word(e.device, static_cast<unsigned>(port - e.base));
  }
  const std::uint8_t low = read(port);
  // The low byte is read first, which matters to a device whose reads have side effects; after
  // port 0xFFFF the high byte comes from port 0.
  const std::uint8_t high = read(static_cast<std::uint16_t>(port + 1));
  return static_cast<std::uint16_t>(low | (high << 8));
}

void IoBus::write_word(std::uint16_t port, std::uint16_t value) {
  if (word_port_[port]) {
    const Entry& e = entries_[port_device_[port]];
    e.write_word(e.device, static_cast<unsigned>(port - e.base), value);
    return;
  }
  write(port, static_cast<std::uint8_t>(value & 0xFF));
  write(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace labpc
