#include "labpc/dos/stdio.h"

#include <gtest/gtest.h>

#include <string>

#include "labpc/core/error.h"
#include "labpc/core/machine.h"
#include "platform/stdio.h"

namespace labpc {
namespace {

// A machine bound for platform calls, with characters typed from time 0 on.
struct Typed {
  Machine machine;
  MachineBinding binding{machine};

  explicit Typed(std::string_view text) {
    for (const char c : text) machine.keyboard.type(0, *keystroke_for(static_cast<std::uint8_t>(c)));
  }
};

TEST(Stdio, ScanfReadsADecimalNumberWithTheRulesOfPercentD) {
  const struct {
    const char* typed;
    int stored;
    std::int16_t value;   // 99 when nothing is stored
    const char* pending;  // what the line still holds
  } cases[] = {
      {"42\r", 1, 42, "\n"},
      {"  -42 rest\r", 1, -42, " rest\n"},
      {"+7\r", 1, 7, "\n"},
      {"\r\t\r 5\r", 1, 5, "\n"},    // white space and line ends first
      {"40000\r", 1, -25536, "\n"},  // the low 16 bits
      {"-40000\r", 1, 25536, "\n"},
      {"65536\r", 1, 0, "\n"},
      {"99999999999\r", 1, -6145, "\n"},  // wraps at 32 bits, then the low 16
      {"12abc\r", 1, 12, "abc\n"},
      {"abc\r", 0, 99, "abc\n"},  // no number: the value stays
      {"-x\r", 0, 99, "x\n"},     // the sign is used up, as in C
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Typed t(c.typed);
    std::int16_t value = 99;
    EXPECT_EQ(labpc::scanf("%d", &value), c.stored);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(t.machine.stdio.pending(), c.pending);
  }
}

TEST(Stdio, WhatALineLeavesIsReadFirst) {
  Typed t("12 34\r56\r");
  std::int16_t a = 0, b = 0, c = 0;
  EXPECT_EQ(labpc::scanf("%d", &a), 1);
  EXPECT_EQ(t.machine.stdio.pending(), " 34\n");
  EXPECT_EQ(labpc::scanf("%d", &b), 1);
  EXPECT_EQ(labpc::scanf("%hd", &c), 1);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  EXPECT_EQ(c, 56);
  // One echo per line, each as DOS shows it.
  EXPECT_EQ(t.machine.console.output(), "12 34\r\n56\r\n");
}

TEST(Stdio, FormatLiteralsMatchOrStop) {
  Typed t("3,4\r5;6\r");
  std::int16_t a = 0, b = 0;
  EXPECT_EQ(labpc::scanf("%d,%d", &a, &b), 2);
  EXPECT_EQ(labpc::scanf(" %d,%d", &a, &b), 1);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(t.machine.stdio.pending(), ";6\n");
}

TEST(Stdio, GetcharGivesTheLineWithItsLineFeed) {
  Typed t("ab\r");
  EXPECT_EQ(labpc::getchar(), 'a');
  EXPECT_EQ(labpc::getchar(), 'b');
  EXPECT_EQ(labpc::getchar(), '\n');
}

TEST(Stdio, LineInputEditsAsDosDoes) {
  const struct {
    const char* typed;
    const char* line;  // what standard input gets
    const char* echo;
  } cases[] = {
      {"12\b3\r", "13\n", "12\b \b3\r\n"},
      {"\b\bx\r", "x\n", "x\r\n"},  // nothing to remove at the start
      {"12\x1b"
       "34\r",
       "34\n", "12\\\r\n34\r\n"},                 // ESC cancels the line
      {"a\x01\b\r", "a\n", "a^A\b \b\b \b\r\n"},  // a control character shows as two
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Typed t(c.typed);
    std::string line;
    for (int ch = 0; ch != '\n';) line.push_back(static_cast<char>(ch = labpc::getchar()));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(t.machine.console.output(), c.echo);
  }
}

TEST(Stdio, FullLineRefusesKeysWithABell) {
  Typed t(std::string(130, '7') + "\b\r");
  std::string line;
  for (int ch = 0; ch != '\n';) line.push_back(static_cast<char>(ch = labpc::getchar()));
  EXPECT_EQ(line, std::string(126, '7') + "\n");
  EXPECT_EQ(t.machine.console.output(), std::string(127, '7') + "\a\a\a\b \b\r\n");
}

TEST(Stdio, OutputIsATextStream) {
  Typed t("");
  EXPECT_EQ(labpc::printf("Wert %d, %s\n", -3, "gut"), 13);  // before the CR is added
  EXPECT_EQ(labpc::puts("Ende"), 0);
  EXPECT_EQ(t.machine.console.output(), "Wert -3, gut\r\nEnde\r\n");
}

TEST(Stdio, CtrlCInALineCallsInt23h) {
  Typed t("1\x03");
  // Nothing installed on INT 23h: DOS ends the program.
  std::int16_t value = 0;
  EXPECT_THROW(labpc::scanf("%d", &value), ProgramExit);
  EXPECT_EQ(t.machine.console.output(), "1^C\r\n");
}

}  // namespace
}  // namespace labpc
