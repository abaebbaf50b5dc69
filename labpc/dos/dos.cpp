#include "labpc/dos/dos.h"

#include "labpc/core/error.h"

namespace labpc {

Dos::Dos(Cpu& cpu, Console& console, BiosKeyboard& keyboard) : cpu_(cpu), console_(console), keyboard_(keyboard) {
  cpu_.set_service_hook([this](std::uint8_t vector) { system_handler(vector); });
}

void Dos::write_char(std::uint8_t character) {
  cpu_.charge(cpu_.timing().service_ns);
  console_.write(character);
}

void Dos::write_string(const char* text) {
  cpu_.charge(cpu_.timing().service_ns);
  for (const char* p = text; *p != '$'; ++p) console_.write(static_cast<std::uint8_t>(*p));
}

std::uint8_t Dos::next_code() {
  if (scan_pending_) {
    scan_pending_ = false;
    return pending_scan_;
  }
  if (key_read_hook_) key_read_hook_();
  while (keyboard_.empty()) wait_idle();
  const BiosKey key = keyboard_.pop();
  if (key.character == 0) {
    scan_pending_ = true;
    pending_scan_ = key.scan;
  }
  return key.character;
}

void Dos::wait_idle() {
  if (key_may_come_ && !key_may_come_()) throw RunStopped{RunStopped::Why::Deadlock};
  cpu_.idle();
}

void Dos::check_break() {
  if (!break_flag_) return;
  break_flag_ = false;
  cpu_.software_interrupt(kCtrlCVector);
}

std::uint8_t Dos::read_key() {
  cpu_.charge(cpu_.timing().service_ns);
  if (!scan_pending_ && key_read_hook_) key_read_hook_();
  for (;;) {
    check_break();
    if (scan_pending_) {
      scan_pending_ = false;
      return pending_scan_;
    }
    if (keyboard_.empty()) {
      wait_idle();
      continue;
    }
    const BiosKey key = keyboard_.pop();
    if (key.character == 0 && key.scan == 0 && break_entries_to_skip_ > 0) {
      --break_entries_to_skip_;  // what Ctrl-Break left in the buffer
      continue;
    }
    if (key.character == kCtrlC) {
      // DOS calls INT 23h; when the handler returns, the function starts
      // over.
      cpu_.software_interrupt(kCtrlCVector);
      continue;
    }
    if (key.character == 0) {
      scan_pending_ = true;
      pending_scan_ = key.scan;
    }
    return key.character;
  }
}

std::uint8_t Dos::read_key_raw() {
  cpu_.charge(cpu_.timing().service_ns);
  return next_code();
}

bool Dos::key_waiting() {
  cpu_.charge(cpu_.timing().service_ns);
  return scan_pending_ || !keyboard_.empty();
}

void Dos::system_handler(std::uint8_t vector) {
  if (vector == kCtrlBreakVector) {
    break_flag_ = true;
    ++break_entries_to_skip_;
  } else if (vector == kCtrlCVector) {
    // The program installed nothing: DOS ends it.
    throw ProgramExit{0};
  }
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
