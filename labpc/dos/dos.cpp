#include "labpc/dos/dos.h"

#include <string_view>

#include "labpc/core/error.h"

namespace labpc {

namespace {

constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBell = 0x07;
// DOS's console buffer holds 128 bytes, the Enter included.
constexpr std::size_t kLineCapacity = 127;

}  // namespace

Dos::Dos(Cpu& cpu, Console& console, BiosKeyboard& keyboard)
    : cpu_(cpu), console_(console), keyboard_(keyboard) {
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
  check_key_can_come();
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

// Buffered console input, as DOS edits a line:
//   a character   stored and echoed (a control character other than Tab as ^
//                 and its letter)
//   Backspace     removes the last character, echo BS SP BS; nothing at the start
//   Enter         ends the line: echo CR LF, the line ends with "\r\n"
//   ESC           cancels the line typed so far: echo "\" CR LF, start over
//   Ctrl-C        echo "^C" CR LF and INT 23h; if the handler returns, start over
//   full buffer   the key is refused with a bell (07h), Backspace and Enter still work
// Keys without a character code (DOS's template keys F1 to F5 among them)
// are passed over: the template is not modelled. Ctrl-Break, which leaves
// an empty entry, is seen through DOS's break flag.
std::string Dos::read_line() {
  cpu_.charge(cpu_.timing().service_ns);
  auto echo = [this](std::string_view text) {
    for (const char c : text) console_.write(static_cast<std::uint8_t>(c));
  };
  std::string line;
  for (;;) {
    check_break();
    if (keyboard_.empty()) {
      wait_idle();
      continue;
    }
    const BiosKey key = keyboard_.pop();
    const std::uint8_t c = key.character;
    if (c == 0 && key.scan == 0 && break_entries_to_skip_ > 0) --break_entries_to_skip_;
    if (c == 0) continue;
    if (c == kCtrlC) {
      echo("^C\r\n");
      line.clear();
      cpu_.software_interrupt(kCtrlCVector);
      continue;
    }
    if (c == kEnter) {
      echo("\r\n");
      return line + "\r\n";
    }
    if (c == kBackspace) {
      if (!line.empty()) {
        const auto last = static_cast<std::uint8_t>(line.back());
        const bool control = last < 0x20 && last != kTab;
        line.pop_back();
        echo(control ? "\b \b\b \b" : "\b \b");
      }
      continue;
    }
    if (c == kEscape) {
      echo("\\\r\n");
      line.clear();
      continue;
    }
    if (line.size() == kLineCapacity) {
      console_.write(kBell);
      continue;
    }
    line.push_back(static_cast<char>(c));
    if (c < 0x20 && c != kTab) {
      const char caret[2] = {'^', static_cast<char>(c + 0x40)};
      echo(std::string_view(caret, 2));
    } else {
      console_.write(c);
    }
  }
}

void Dos::check_key_can_come() {
  if (scan_pending_ || !keyboard_.empty()) return;
  if (no_key_can_come_ && no_key_can_come_()) throw RunStopped{RunStopped::Why::Deadlock};
}

}  // namespace labpc
