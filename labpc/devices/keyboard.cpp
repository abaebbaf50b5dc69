/*
 * Turns characters and key names into keystrokes and plays them as timed scan codes. type lays out
 * one stroke as press, repeat and release events at the end of wire_, and the scheduler calls fire
 * when the first is due. fire passes each code to the port and, for presses that yield a character
 * or key, an entry to the BIOS buffer. Strokes never overlap, which keeps wire_ in time order.
 */
#include "labpc/devices/keyboard.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace labpc {

namespace {

constexpr std::uint8_t kBreakBit = 0x80;
constexpr std::uint8_t kLeftShift = 0x2A;
constexpr std::uint8_t kControl = 0x1D;

// US layout, scan code set 1: the unshifted and shifted characters of each
// key.
struct KeyCap {
  std::uint8_t scan;
  char plain;
  char shifted;
};
constexpr std::array<KeyCap, 47> kKeyCaps{{
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},
}};

struct NamedKey {
  const char* name;
  // 0 marks a key without a character; keystroke_for skips such entries, and keystroke_named finds
  // them by name.
  std::uint8_t character;
  std::uint8_t scan;
};
constexpr std::array<NamedKey, 22> kNamedKeys{{
    {"ESC", 0x1B, 0x01},   {"ENTER", 0x0D, 0x1C}, {"TAB", 0x09, 0x0F}, {"BACKSPACE", 0x08, 0x0E},
    {"SPACE", 0x20, 0x39}, {"F1", 0, 0x3B},       {"F2", 0, 0x3C},     {"F3", 0, 0x3D},
    {"F4", 0, 0x3E},       {"F5", 0, 0x3F},       {"F6", 0, 0x40},     {"F7", 0, 0x41},
    {"F8", 0, 0x42},       {"F9", 0, 0x43},       {"F10", 0, 0x44},    {"HOME", 0, 0x47},
    {"UP", 0, 0x48},       {"PGUP", 0, 0x49},     {"LEFT", 0, 0x4B},   {"RIGHT", 0, 0x4D},
    {"DOWN", 0, 0x50},     {"PGDN", 0, 0x51},
}};

}  // namespace

std::optional<Keystroke> keystroke_for(std::uint8_t character) {
  // Named keys go first because some share a code with a control letter: 0x0D is found as Enter
  // here, not as Ctrl-M below.
  for (const auto& named : kNamedKeys) {
    if (named.character != 0 && named.character == character) return Keystroke{character, named.scan};
  }
  for (const auto& cap : kKeyCaps) {
    if (static_cast<std::uint8_t>(cap.plain) == character) return Keystroke{character, cap.scan};
    if (static_cast<std::uint8_t>(cap.shifted) == character) {
      return Keystroke{character, cap.scan, Keystroke::Modifier::Shift};
    }
  }
  if (character >= 0x01 && character <= 0x1A) {  // Ctrl-A to Ctrl-Z
    // The argument lies between 'a' and 'z', and kKeyCaps has all of these, so the result is never
    // empty. 0x03 looks up 'c' and takes its scan code 0x2E.
    const auto letter = keystroke_for(static_cast<std::uint8_t>('a' + character - 1));
    return Keystroke{character, letter->scan, Keystroke::Modifier::Ctrl};
  }
  return std::nullopt;
}

// Names are matched exactly, capitals included; an unknown one gives an empty result.
std::optional<Keystroke> keystroke_named(const char* name) {
  if (std::strcmp(name, "BREAK") == 0) {
    // Ctrl-Break: the Pause/Break key with control held, scan code 0x46.
    Keystroke key{0, 0x46, Keystroke::Modifier::Ctrl};
    key.ctrl_break = true;
    return key;
  }
  if (std::strcmp(name, "INS") == 0) return Keystroke{0, 0x52};
  if (std::strcmp(name, "DEL") == 0) return Keystroke{0, 0x53};
  if (std::strcmp(name, "END") == 0) return Keystroke{0, 0x4F};
  for (const auto& named : kNamedKeys) {
    if (std::strcmp(named.name, name) == 0) return Keystroke{named.character, named.scan};
  }
  return std::nullopt;
}

Keyboard::Keyboard(Scheduler& scheduler, KbdPort& port, BiosKeyboard& buffer)
    : scheduler_(scheduler), port_(port), buffer_(buffer) {
  // The handler captures this, so the keyboard must stay at its address for as long as the
  // scheduler can call it.
  scheduler_.set_handler(Slot::Keyboard, [this] { fire(); });
}

void Keyboard::type(std::int64_t at_ns, const Keystroke& key) {
  // A stroke asked for too early waits until the previous one has ended and its gap has passed,
  // and it never starts in the past.
  std::int64_t t = std::max({at_ns, free_from_ns_, scheduler_.now_ns()});
  const std::int64_t hold = key.hold_ns > 0 ? key.hold_ns : kTapNs;
  std::uint8_t modifier = 0;
  if (key.modifier == Keystroke::Modifier::Shift) modifier = kLeftShift;
  if (key.modifier == Keystroke::Modifier::Ctrl) modifier = kControl;
  if (modifier != 0) {
    wire_.push_back({t, modifier, false, {}, false});
    t += kModifierLeadNs;
  }
  const BiosKey entry = key.ctrl_break ? BiosKey{0, 0} : BiosKey{key.character, key.scan};
  wire_.push_back({t, key.scan, true, entry, key.ctrl_break});
  // Typematic repeat while the key is held.
  for (std::int64_t r = t + kTypematicDelayNs; r < t + hold; r += kTypematicPeriodNs) {
    wire_.push_back({r, key.scan, true, entry, false});
  }
  t += hold;
  wire_.push_back({t, static_cast<std::uint8_t>(key.scan | kBreakBit), false, {}, false});
  // The modifier is released after the key, so it encloses the whole stroke.
  if (modifier != 0) {
    t += kModifierLeadNs;
    wire_.push_back({t, static_cast<std::uint8_t>(modifier | kBreakBit), false, {}, false});
  }
  free_from_ns_ = t + kGapNs;
  schedule_next();
}

bool Keyboard::entries_to_come() const {
  // Modifier presses and releases do not count, so this can be false while codes are still waiting
  // in wire_.
  return std::any_of(wire_.begin(), wire_.end(), [](const WireEvent& e) { return e.to_buffer; });
}

void Keyboard::schedule_next() {
  // One slot serves the whole queue, so it is set to the front event, the earliest.
  scheduler_.schedule_abs(Slot::Keyboard, wire_.empty() ? kNever : wire_.front().t_ns);
}

void Keyboard::fire() {
  const std::int64_t now_ns = scheduler_.now_ns();
  // Several events can be due at once; all of them are delivered before the slot is set again.
  while (!wire_.empty() && wire_.front().t_ns <= now_ns) {
    // The event is copied and removed before the calls below, so it stays valid even if the hook
    // types another key and changes wire_.
    const WireEvent event = wire_.front();
    wire_.pop_front();
    port_.receive(event.code);
    if (event.to_buffer) buffer_.push(event.entry);
    if (event.ctrl_break && break_hook_) break_hook_();
  }
  schedule_next();
}

}  // namespace labpc
