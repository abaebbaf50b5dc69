/*
 * Checks how a host key, given as a USB HID usage number with its modifiers, turns into the
 * character and scan code a PC BIOS would report. pc_key returns an optional, empty for keys
 * without a PC counterpart.
 */
#include "labpc/frontends/window.h"

#include <gtest/gtest.h>

namespace labpc {
namespace {

// Opening a window needs a display, so it is checked by hand under
// xvfb-run; the key translation is checked here.
TEST(Window, HostKeysBecomeBiosCharacterAndScanCodes) {
  const KeyModifiers none{}, shift{.shift = true}, caps{.caps_lock = true}, ctrl{.ctrl = true};
  const KeyModifiers caps_shift{.shift = true, .caps_lock = true};
  // Caps Lock and Shift cancel out on letters, and Caps Lock leaves digits alone. Modifiers change
  // the character but not the scan code; function and arrow keys give character 0, so the scan
  // code alone tells them apart.
  const struct {
    const char* what;
    int usage;
    KeyModifiers modifiers;
    PcKey key;
  } kCases[] = {
      {"a", 0x04, none, {'a', 0x1E}},        {"Shift a", 0x04, shift, {'A', 0x1E}},
      {"Caps a", 0x04, caps, {'A', 0x1E}},   {"Caps Shift a", 0x04, caps_shift, {'a', 0x1E}},
      {"Ctrl c", 0x06, ctrl, {0x03, 0x2E}},  {"z", 0x1D, none, {'z', 0x2C}},
      {"1", 0x1E, none, {'1', 0x02}},        {"Shift 1", 0x1E, shift, {'!', 0x02}},
      {"Caps 1", 0x1E, caps, {'1', 0x02}},   {"0", 0x27, none, {'0', 0x0B}},
      {"Enter", 0x28, none, {0x0D, 0x1C}},   {"Escape", 0x29, none, {0x1B, 0x01}},
      {"Space", 0x2C, none, {' ', 0x39}},    {"Shift /", 0x38, shift, {'?', 0x35}},
      {"F1", 0x3A, none, {0x00, 0x3B}},      {"F10", 0x43, none, {0x00, 0x44}},
      {"F12", 0x45, none, {0x00, 0x58}},     {"Up", 0x52, none, {0x00, 0x48}},
      {"Left", 0x50, none, {0x00, 0x4B}},    {"Keypad 7", 0x5F, none, {'7', 0x47}},
      {"Keypad 0", 0x62, none, {'0', 0x52}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pc_key(c.usage, c.modifiers), c.key);
  }
}

// -1 and 100000 probe both ends of the range, so out-of-range input must give an empty result too.
TEST(Window, KeysThePcLacksGiveNothing) {
  for (const int usage : {-1, 0x00, 0x32, 0x64, 0xE0, 100000}) {
    EXPECT_EQ(pc_key(usage, {}), std::nullopt) << usage;
  }
}

}  // namespace
}  // namespace labpc
