/*
 * Checks that curses key codes reach the emulated PC as BIOS keystrokes, each a character and a
 * scan code. type_panel_key returns false for a key it has no keystroke for; accepted keys appear
 * in the BIOS buffer, in typing order, once the scheduler has run.
 */
#include "labpc/frontends/panel_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "labpc/core/machine.h"
// Last: its macros (getch among them) would rename the machine's members.
#include <curses.h>

namespace labpc {
namespace {

TEST(PanelKeys, KeysOfTheTerminalBecomeTheKeystrokesOfThePc) {
  Machine machine;
  const struct {
    int key;
    BiosKey entry;
  } cases[] = {
      {'w', {'w', 0x11}},   {'W', {'W', 0x11}},        {'-', {'-', 0x0C}},
      {'\n', {0x0D, 0x1C}}, {KEY_ENTER, {0x0D, 0x1C}}, {KEY_BACKSPACE, {0x08, 0x0E}},
      {0x7F, {0x08, 0x0E}}, {27, {0x1B, 0x01}},        {KEY_F(1), {0, 0x3B}},
      {KEY_UP, {0, 0x48}},  {' ', {' ', 0x39}},
  };
  for (const auto& c : cases) EXPECT_TRUE(type_panel_key(machine.keyboard, c.key)) << c.key;
  EXPECT_FALSE(type_panel_key(machine.keyboard, KEY_MOUSE));
  EXPECT_FALSE(type_panel_key(machine.keyboard, 0xE4));  // not on the PC's US keyboard
  machine.scheduler.run_until(10'000'000'000);
  // The exact size also proves that the two refused keys left no entry behind.
  ASSERT_EQ(machine.bios_keyboard.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const BiosKey entry = machine.bios_keyboard.pop();
    EXPECT_EQ(entry.character, c.entry.character);
    EXPECT_EQ(entry.scan, c.entry.scan);
  }
}

}  // namespace
}  // namespace labpc
