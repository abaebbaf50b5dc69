#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "labpc/core/machine.h"
#include "wavelab/wavelab.h"

namespace wavelab {
namespace {

struct Access {
  bool is_out;
  bool is_word;
  std::uint16_t port;
  std::uint16_t value;
  friend bool operator==(const Access&, const Access&) = default;
};

Access out_byte(std::uint16_t port, std::uint16_t value) { return {true, false, port, value}; }
Access in_byte(std::uint16_t port, std::uint16_t value) { return {false, false, port, value}; }
Access out_word(std::uint16_t port, std::uint16_t value) { return {true, true, port, value}; }
Access in_word(std::uint16_t port, std::uint16_t value) { return {false, true, port, value}; }

struct PortLog : labpc::PortObserver {
  std::vector<Access> accesses;
  void on_port_access(std::int64_t, bool is_out, bool is_word, std::uint16_t port,
                      std::uint16_t value) override {
    accesses.push_back({is_out, is_word, port, value});
  }
  std::vector<std::uint8_t> bytes_written(std::uint16_t port) const {
    std::vector<std::uint8_t> bytes;
    for (const Access& a : accesses) {
      if (a.is_out && !a.is_word && a.port == port) bytes.push_back(static_cast<std::uint8_t>(a.value));
    }
    return bytes;
  }
};

// The converter section as far as these tests need it: the data word and
// the status byte. Each word read gives the next of 0xE000, 0xE001, ...,
// so a word shows where it went and any masking or sign handling shows. The
// status byte reads `status` until `ready_words` words have been read, and
// 0x00 after that.
struct FakeConverter {
  std::uint8_t status = 0x80;
  std::uint32_t ready_words = 0xFFFFFFFF;
  std::uint32_t words_read = 0;

  static constexpr std::uint16_t first_word = 0xE000;

  std::uint8_t read(unsigned offset) {
    if (offset != 2) return 0xFF;
    return words_read < ready_words ? status : 0x00;
  }
  void write(unsigned, std::uint8_t) {}
  std::uint16_t read_word(unsigned) { return static_cast<std::uint16_t>(first_word + words_read++); }
  void write_word(unsigned, std::uint16_t) {}
};

// The station on the simulated PC, with the converter on the bus and every
// port access recorded. Port C's upper half is wired to nothing unless a
// test says otherwise, so it reads 1s.
struct Bench {
  PortLog log;
  FakeConverter converter;
  labpc::Machine machine;
  labpc::MachineBinding binding{machine};
  Wavelab station;

  Bench() {
    machine.cpu.set_port_observer(&log);
    machine.bus.map(0x308, 4, converter);
    machine.bus.map_word(0x308, converter);
    machine.bus.map_word(0x30A, converter);
  }
};

// Where two traces first differ, or -1.
long first_difference(const std::vector<Access>& got, const std::vector<Access>& want) {
  for (std::size_t n = 0; n < got.size() && n < want.size(); ++n) {
    if (!(got[n] == want[n])) return static_cast<long>(n);
  }
  return got.size() == want.size() ? -1 : static_cast<long>(std::min(got.size(), want.size()));
}

TEST(Wavelab, WriteDASendsTheBufferBetweenItsControlWords) {
  Bench bench;
  // Port C's upper half held low: port C reads back what was last written.
  bench.machine.ppi.set_pin_reader(labpc::Ppi8255::C, [] { return std::uint8_t{0x00}; });
  bench.station.sinus();
  bench.station.WriteDA();

  std::vector<Access> want = {
      out_byte(0x303, 0x9A),                                                  // INITPORTS
      in_byte(0x302, 0x00),    out_byte(0x302, 0x08),                         // INITAD: PC3
      in_byte(0x302, 0x08),    out_byte(0x302, 0x08), out_byte(0x302, 0x0A),  // PC0-PC2 low, PC1
      out_word(0x30A, 0x1001),
  };
  for (int i = 0; i <= 4096; ++i)
    want.push_back(out_word(0x308, static_cast<std::uint16_t>(bench.station.werte[i])));
  const std::vector<Access> tail = {
      out_word(0x30A, 0x0FFF), in_byte(0x302, 0x0A),  out_byte(0x302, 0x08),  // PC1 low
      out_byte(0x307, 0x36),   out_byte(0x304, 0x64), out_byte(0x304, 0x00),
      in_byte(0x302, 0x08),    out_byte(0x302, 0x0C),  // PC2
      out_byte(0x303, 0x9B),                           // RESETPORTS
  };
  want.insert(want.end(), tail.begin(), tail.end());

  ASSERT_EQ(want.size(), 4113u);
  EXPECT_EQ(bench.log.accesses.size(), 4113u);
  EXPECT_EQ(first_difference(bench.log.accesses, want), -1);
  // After sinus: the first word is the middle of the range, the last is
  // entry 4096, written by nothing.
  EXPECT_EQ(bench.log.accesses[7], out_word(0x308, 2048));
  EXPECT_EQ(bench.log.accesses[7 + 4096], out_word(0x308, 0));
}

TEST(Wavelab, WriteDADrivesTheConverterLinesOnPortCLowHalf) {
  struct Case {
    const char* wiring;
    std::uint8_t upper_pins;
    std::vector<std::uint8_t> bytes;  // written to 0x302
  };
  // The upper half is an input: it reads its pins, and what it reads lands
  // in the latch of lines that drive nothing.
  const Case cases[] = {
      {"upper half held low", 0x00, {0x08, 0x08, 0x0A, 0x08, 0x0C}},
      {"upper half unwired", 0xFF, {0xF8, 0xF8, 0xFA, 0xF8, 0xFC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wiring);
    Bench bench;
    const std::uint8_t pins = c.upper_pins;
    bench.machine.ppi.set_pin_reader(labpc::Ppi8255::C, [pins] { return pins; });
    std::vector<labpc::PortLines> lines;
    bench.machine.ppi.output(labpc::Ppi8255::C).observe([&lines](const labpc::PortLines& l) {
      lines.push_back(l);
    });
    bench.station.WriteDA();
    EXPECT_EQ(bench.log.bytes_written(0x302), c.bytes);
    // The mode word drives PC0-PC3 low; PC3 goes up first, PC1 pulses, PC2
    // comes last, and RESETPORTS releases every line.
    const std::vector<labpc::PortLines> want = {{0x00, 0x0F}, {0x08, 0x0F}, {0x0A, 0x0F},
                                                {0x08, 0x0F}, {0x0C, 0x0F}, {0x00, 0x00}};
    EXPECT_EQ(lines, want);
  }
}

TEST(Wavelab, ReadADStoresEveryWordButTheFirst) {
  Bench bench;
  bench.station.ReadAD();

  std::vector<Access> want = {
      out_byte(0x307, 0x76),  out_byte(0x305, 0x37), out_byte(0x305, 0x00),  // INITTIMER
      in_byte(0x302, 0xFF),   out_byte(0x302, 0xFF),                         // INITAD, all-input mode
      in_word(0x308, 0xE000),                                                // dropped
  };
  for (std::uint16_t k = 0; k < 4096; ++k) {
    want.push_back(in_byte(0x30A, 0x80));
    want.push_back(in_word(0x308, static_cast<std::uint16_t>(0xE001 + k)));
  }
  want.push_back(out_byte(0x303, 0x9B));

  ASSERT_EQ(want.size(), 8199u);
  EXPECT_EQ(bench.log.accesses.size(), 8199u);
  EXPECT_EQ(first_difference(bench.log.accesses, want), -1);
  for (int k = 0; k < 4096; ++k) {
    ASSERT_EQ(static_cast<std::uint16_t>(bench.station.werte[k]), 0xE001 + k) << "entry " << k;
  }
  EXPECT_EQ(bench.station.werte[4096], 0);
  EXPECT_EQ(bench.station.werte[4097], 0);
}

TEST(Wavelab, ReadADTakesOnlyBit7AsReadyAndGivesUpAfter65536Polls) {
  struct Case {
    std::uint8_t status;
    std::uint32_t ready_words;  // words read before the status falls to 0x00
    std::size_t accesses;       // port accesses of the whole call
    int entries_read;           // entries 0 to this - 1 hold samples
  };
  const Case cases[] = {
      {0x80, 0xFFFFFFFF, 8199, 4096},
      {0xFF, 0xFFFFFFFF, 8199, 4096},
      // Never ready: the timer, INITAD and the dropped word, 65,536 polls,
      // RESETPORTS; nothing stored.
      {0x7F, 0xFFFFFFFF, 6 + 65536 + 1, 0},
      // Ready for the dropped word and 100 samples, then silent: 100 polls
      // and reads, then 65,536 polls for sample 100.
      {0x80, 101, 6 + 200 + 65536 + 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << int{c.status} << ", " << c.entries_read << " samples");
    Bench bench;
    bench.converter.status = c.status;
    bench.converter.ready_words = c.ready_words;
    bench.station.werte.fill(0x1111);
    bench.station.ReadAD();
    EXPECT_EQ(bench.log.accesses.size(), c.accesses);
    EXPECT_EQ(bench.log.accesses.back(), out_byte(0x303, 0x9B));
    for (int k = 0; k < 4098; ++k) {
      const std::uint16_t want = k < c.entries_read ? static_cast<std::uint16_t>(0xE001 + k) : 0x1111;
      ASSERT_EQ(static_cast<std::uint16_t>(bench.station.werte[k]), want) << "entry " << k;
    }
  }
}

TEST(Wavelab, WriteDAAfterReadADStillSendsZeroLast) {
  Bench bench;
  bench.station.ReadAD();
  bench.log.accesses.clear();
  bench.station.WriteDA();
  ASSERT_EQ(bench.log.accesses.size(), 4113u);
  EXPECT_EQ(bench.log.accesses[7], out_word(0x308, 0xE001));
  EXPECT_EQ(bench.log.accesses[7 + 4095], out_word(0x308, 0xE000 + 4096));
  EXPECT_EQ(bench.log.accesses[7 + 4096], out_word(0x308, 0));
}

}  // namespace
}  // namespace wavelab
