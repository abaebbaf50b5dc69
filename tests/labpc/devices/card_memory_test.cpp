#include "labpc/devices/card_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labpc/core/machine.h"

namespace labpc {
namespace {

// The card memory behind the 8255A, wired as the motor drive's set-up does,
// driven through the bus.
struct Board {
  Machine machine{MachineConfig{Wiring::MotorDrive, {}}};
  std::vector<std::string> reports;

  Board() {
    machine.diagnostics.set_sink([this](std::string_view line) { reports.emplace_back(line); });
    machine.bus.write(0x303, 0x89);  // ports A and B outputs
    machine.bus.write(0x301, 0x08);  // load
  }
  void out(std::uint8_t a, std::uint8_t b) {
    machine.bus.write(0x300, a);
    machine.bus.write(0x301, b);
  }
  // The five steps of one entry, with a table's control sequence.
  void load(const std::uint8_t (&takt)[5], unsigned address, std::uint8_t v) {
    for (int j = 0; j < 5; ++j) {
      if (j < 3) {
        out(static_cast<std::uint8_t>(address | takt[j]), 0x08);
      } else {
        out(static_cast<std::uint8_t>((v & 0x1F) | takt[j]), static_cast<std::uint8_t>((v >> 5) | 0x08));
      }
    }
  }
  CardMemory::State state() const { return machine.card_memory.snapshot(); }
};

struct Card : ::testing::Test, Board {};

constexpr std::uint8_t kSintakt[5] = {0xE0, 0x80, 0xC0, 0x40, 0xC0};
constexpr std::uint8_t kCostakt[5] = {0xE0, 0x80, 0xA0, 0x20, 0xA0};

TEST_F(Card, StartsEmptyWithItsOutputsAtZero) {
  const auto s = state();
  for (unsigned i = 0; i < CardMemory::kEntries; ++i) {
    EXPECT_EQ(s.table[CardMemory::Sine][i], 0);
    EXPECT_EQ(s.table[CardMemory::Cosine][i], 0);
  }
  EXPECT_EQ(s.output, (CardMemory::Phases{0, 0}));
  EXPECT_EQ(s.writes, 0u);
}

TEST_F(Card, FiveStepsWriteOneEntryOfTheSelectedTable) {
  load(kSintakt, 7, 0xB0);  // 176: low bits 0x10, high bits 5
  load(kCostakt, 31, 0xF4);
  const auto s = state();
  EXPECT_EQ(s.table[CardMemory::Sine][7], 0xB0);
  EXPECT_EQ(s.table[CardMemory::Cosine][31], 0xF4);
  EXPECT_EQ(s.table[CardMemory::Sine][31], 0);
  EXPECT_EQ(s.table[CardMemory::Cosine][7], 0);
  EXPECT_EQ(s.writes, 2u);
  EXPECT_TRUE(reports.empty());
  // Loading holds the outputs.
  EXPECT_EQ(s.output, (CardMemory::Phases{0, 0}));
}

TEST_F(Card, RunPutsOutTheEntriesAtThePresentedAddress) {
  load(kSintakt, 3, 244);
  load(kCostakt, 3, 176);
  load(kSintakt, 4, 254);
  load(kCostakt, 4, 127);
  out(0xE0, 0x08);
  std::vector<CardMemory::Phases> seen;
  machine.card_memory.phases().observe([&](const CardMemory::Phases& p) { seen.push_back(p); });
  machine.bus.write(0x301, 0x00);  // run: address 0 from port A (0xE0)
  machine.bus.write(0x300, 0x83);
  machine.bus.write(0x300, 0x84);
  machine.bus.write(0x300, 0x84);  // the same address: no change
  machine.bus.write(0x301, 0x08);  // load again: the outputs hold
  machine.bus.write(0x300, 0x83);
  const std::vector<CardMemory::Phases> expected{{244, 176}, {254, 127}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(state().output, (CardMemory::Phases{254, 127}));
  EXPECT_EQ(state().writes, 4u);  // a run writes nothing
}

TEST_F(Card, SequencesOffTheProtocolDoWhatTheLogicDoesAndAreReported) {
  const struct {
    const char* what;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> pairs;  // after the entry 5 = 0x2A of the sine table
    std::uint8_t sine5;
    std::uint8_t cosine5;
    const char* report;  // nullptr: none
  } cases[] = {
      // Both select lines high during the pulse: both tables take the entry.
      {"both tables",
       {{0xE5, 0x08}, {0x85, 0x08}, {0xE5, 0x08}, {0x73, 0x0B}, {0xF3, 0x0B}},
       0x73,
       0x73,
       "both tables selected"},
      // A second pulse without a new address overwrites the same entry.
      {"no new address", {{0x51, 0x09}, {0xD1, 0x09}}, 0x31, 0, "without a new address"},
      // Data changing during the pulse: the levels at its end count.
      {"data moves",
       {{0xE5, 0x08}, {0x85, 0x08}, {0xC5, 0x08}, {0x41, 0x08}, {0x42, 0x08}, {0xC2, 0x08}},
       0x02,
       0,
       "changed during a write pulse"},
      // The pulse ended by the select line rather than the strobe still
      // writes, and is not off the protocol's logic.
      {"ended by the select",
       {{0xE5, 0x08}, {0x85, 0x08}, {0xC5, 0x08}, {0x4C, 0x0A}, {0x0C, 0x0A}},
       0x4C,
       0,
       nullptr},
      // With the load line low the strobe is not gated through: nothing is
      // written.
      {"load line low",
       {{0xE5, 0x00}, {0x85, 0x00}, {0xC5, 0x00}, {0x4C, 0x02}, {0xCC, 0x02}},
       0x2A,
       0,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board card;
    card.load(kSintakt, 5, 0x2A);
    for (const auto& [a, b] : c.pairs) card.out(a, b);
    const auto s = card.state();
    EXPECT_EQ(s.table[CardMemory::Sine][5], c.sine5);
    EXPECT_EQ(s.table[CardMemory::Cosine][5], c.cosine5);
    if (c.report == nullptr) {
      EXPECT_TRUE(card.reports.empty()) << card.reports.front();
    } else {
      ASSERT_EQ(card.reports.size(), 1u);
      EXPECT_NE(card.reports[0].find(c.report), std::string::npos) << card.reports[0];
      EXPECT_EQ(card.reports[0].rfind("card memory: ", 0), 0u);
    }
  }
}

TEST_F(Card, PortsAsInputsAreLinesPulledUp) {
  load(kSintakt, 0, 0x7F);
  machine.bus.write(0x300, 0x80);
  machine.bus.write(0x301, 0x00);  // run at address 0
  EXPECT_EQ(state().output.sine, 0x7F);
  machine.bus.write(0x301, 0x08);  // the run's end: the outputs hold
  machine.bus.write(0x303, 0x9B);  // every port an input
  const auto s = state();
  EXPECT_EQ(s.port_a, 0xFF);
  EXPECT_EQ(s.port_b, 0xFF);  // the load line high: the outputs hold
  EXPECT_EQ(s.output.sine, 0x7F);
  EXPECT_EQ(s.writes, 1u);
}

}  // namespace
}  // namespace labpc
