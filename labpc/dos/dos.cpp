#include "labpc/dos/dos.h"

#include "labpc/core/error.h"

namespace labpc {

void Dos::write_char(std::uint8_t character) {
  cpu_.charge(cpu_.timing().service_ns);
  console_.write(character);
}

void Dos::write_string(const char* text) {
  cpu_.charge(cpu_.timing().service_ns);
  for (const char* p = text; *p != '$'; ++p) console_.write(static_cast<std::uint8_t>(*p));
}

std::uint8_t Dos::read_key() {
  cpu_.charge(cpu_.timing().service_ns);
  while (keys_.empty()) cpu_.idle();
  const std::uint8_t code = keys_.front();
  keys_.pop_front();
  return code;
}

FarPtr Dos::get_vector(std::uint8_t vector) {
  cpu_.charge(cpu_.timing().service_ns);
  return cpu_.vector(vector);
}

void Dos::set_vector(std::uint8_t vector, FarPtr handler) {
  cpu_.charge(cpu_.timing().service_ns);
  cpu_.set_vector(vector, handler);
}

void Dos::exit(std::uint8_t code) {
  cpu_.charge(cpu_.timing().service_ns);
  throw ProgramExit{code};
}

}  // namespace labpc
