// The waveform station as a whole on the simulated PC: its screens through
// the log of graphics calls and the frames, its key loop, its transfers
// through the simulated converter, and its start-up failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "labpc/frontends/png.h"
#include "tests/support/program_run.h"
#include "wavelab/wavelab.h"

namespace labpc {
namespace {

using testing::ProgramRun;
using testing::RunSetup;

struct StationRun {
  ProgramRun run;
  std::vector<std::string> draw_log;
  std::vector<Framebuffer> frames;    // at each key wait while graphics is open, and at the end
  std::vector<std::uint16_t> memory;  // the converter's first 4097 words after the run
  Converter::State converter;
};

StationRun run_station(std::string_view keys, std::string_view scenario = {},
                       std::optional<BgiConfig> graphics = BgiConfig{}) {
  StationRun s;
  RunSetup setup;
  setup.keys = keys;
  setup.scenario = scenario;
  setup.graphics = graphics;
  setup.prepare = [&](Machine& m) {
    m.graphics.set_draw_log([&](std::string_view line) { s.draw_log.emplace_back(line); });
    m.dos.set_key_read_hook([&] {
      if (m.graphics.snapshot().open) s.frames.push_back(m.graphics.framebuffer());
    });
  };
  setup.inspect = [&](Machine& m) {
    s.frames.push_back(m.graphics.framebuffer());
    const auto memory = m.converter.memory();
    s.memory.assign(memory.begin(), memory.begin() + 4097);
    s.converter = m.converter.snapshot();
    m.graphics.set_draw_log(nullptr);
    m.dos.set_key_read_hook(nullptr);
  };
  s.run = testing::run_program("wavelab", setup);
  return s;
}

std::size_t count_lines(const std::vector<std::string>& log, std::string_view line) {
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

// The axes, ticks, labels and menu line of a 640x480 screen (getmaxx 639,
// getmaxy 479): centre line at 239; ticks one eleventh of 479 (43) apart;
// x ticks one fifth of 599 (119) apart from x = 40.
std::vector<std::string> axes_640x480() {
  std::vector<std::string> want = {"setcolor 63", "line 0 239 639 239", "line 40 0 40 479"};
  const int below[] = {239, 282, 325, 368, 411, 454};
  const int above[] = {239, 196, 153, 110, 67, 24};
  for (int i = 0; i <= 5; ++i) {
    want.push_back("line 36 " + std::to_string(below[i]) + " 44 " + std::to_string(below[i]));
    want.push_back("outtextxy 0 " + std::to_string(below[i]) + " " + std::to_string(i));
    want.push_back("line 36 " + std::to_string(above[i]) + " 44 " + std::to_string(above[i]));
    want.push_back("outtextxy 0 " + std::to_string(above[i]) + " " + std::to_string(-i));
  }
  const int ticks[] = {40, 159, 278, 397, 516};
  for (int i = 0; i <= 4; ++i) {
    const int x = ticks[i];
    want.push_back("line " + std::to_string(x) + " 235 " + std::to_string(x) + " 243");
    want.push_back("outtextxy " + std::to_string(x) + " 252 " + std::to_string(i));
  }
  want.push_back("outtextxy 50 0 s = sinus, r = rechteck, z = zufall, 1 = sampeln, 2 = ausgabe");
  return want;
}

// One screen in the log: koordinaten's calls, then setcolor 2 and the 4095
// segments of messkurve.
struct Screen {
  std::vector<std::string> axes;
  std::vector<std::string> curve;  // the line calls after setcolor 2
};

std::vector<Screen> screens_in(const std::vector<std::string>& log) {
  std::vector<Screen> screens;
  bool in_curve = false;
  for (const std::string& line : log) {
    if (line == "setcolor 63") {
      screens.emplace_back();
      in_curve = false;
    }
    if (screens.empty()) continue;
    if (line == "setcolor 2") {
      in_curve = true;
      continue;
    }
    if (line == "cleardevice" || line == "closegraph") {
      in_curve = false;
      continue;
    }
    (in_curve ? screens.back().curve : screens.back().axes).push_back(line);
  }
  return screens;
}

TEST(WavelabStation, FirstScreenShowsTheAxesAndAnEmptyBufferAlongTheBottom) {
  const StationRun s = run_station("x");
  ASSERT_EQ(s.run.result.end, RunResult::End::Exit);
  EXPECT_EQ(s.run.result.exit_code, 0);
  ASSERT_GE(s.draw_log.size(), 2u);
  EXPECT_EQ(s.draw_log[0], "initgraph 0 0");
  EXPECT_EQ(s.draw_log[1], "setbkcolor 0");
  const auto screens = screens_in(s.draw_log);
  ASSERT_EQ(screens.size(), 2u);  // the first screen, and the last after the ending key
  for (const Screen& screen : screens) {
    EXPECT_EQ(screen.axes, axes_640x480());
    ASSERT_EQ(screen.curve.size(), 4095u);
    EXPECT_EQ(screen.curve.front(), "line 40 479 40 479");
    EXPECT_EQ(screen.curve.back(), "line 530 479 530 479");
    for (const std::string& segment : screen.curve) {
      ASSERT_EQ(segment.substr(segment.size() - 4), " 479") << segment;
    }
  }
  EXPECT_EQ(s.draw_log.back(), "closegraph");
  EXPECT_EQ(count_lines(s.draw_log, "cleardevice"), 1u);
}

TEST(WavelabStation, SineCurveRunsFromTheCentreToItsLastSample) {
  const StationRun s = run_station("sx");
  const auto screens = screens_in(s.draw_log);
  ASSERT_EQ(screens.size(), 3u);  // zeros, the sine, the sine again after "x"
  // 2048 lies at y = 479 - 2048 * 479 / 4096 = 240; entry 1 (2054) at 239;
  // entry 4095 (2041) at 241; 4095 (entry 512) at y = 1, 0 (entry 1536) at
  // 479. x(4094) = x(4095) = 40 + 4095 * 599 / 5000 = 530.
  for (const int k : {1, 2}) {
    const auto& curve = screens[k].curve;
    ASSERT_EQ(curve.size(), 4095u);
    EXPECT_EQ(curve.front(), "line 40 240 40 239");
    EXPECT_EQ(curve.back(), "line 530 242 530 241");  // entry 4094 is 2035
    EXPECT_EQ(curve[512], "line 101 1 101 1");        // x(512) = 40 + 512 * 599 / 5000 = 101
    EXPECT_EQ(curve[1536], "line 224 479 224 479");
  }
  EXPECT_EQ(screens[1].curve, screens[2].curve);
  EXPECT_EQ(s.run.result.exit_code, 0);
}

TEST(WavelabStation, AnyKeyOutsideTheMenuEndsAfterOneMoreScreen) {
  // "S" is not "s"; Ctrl-C is the code 3; a function key reads as 0.
  for (const char* keys : {"S", "x", "{CTRL-C}", "{F1}", "\\e", " "}) {
    SCOPED_TRACE(keys);
    const StationRun s = run_station(keys);
    EXPECT_EQ(s.run.result.end, RunResult::End::Exit);
    EXPECT_EQ(s.run.result.exit_code, 0);
    EXPECT_EQ(screens_in(s.draw_log).size(), 2u);
    EXPECT_EQ(s.draw_log.back(), "closegraph");
    EXPECT_TRUE(s.run.written(0x308).empty());
    EXPECT_TRUE(s.run.console.empty());
  }
}

TEST(WavelabStation, TwoBeforeAnyWaveformSendsZeros) {
  const StationRun s = run_station("2x");
  EXPECT_EQ(s.run.written(0x308), std::vector<std::uint16_t>(4097, 0));
  EXPECT_EQ(s.run.written(0x30A), (std::vector<std::uint16_t>{0x1001, 0x0FFF}));
  EXPECT_TRUE(s.converter.running);
  EXPECT_EQ(s.run.result.exit_code, 0);
}

TEST(WavelabStation, SineGoesToTheConverterMemoryAndPlays) {
  const StationRun s = run_station("s2x");
  const auto words = s.run.written(0x308);
  ASSERT_EQ(words.size(), 4097u);
  EXPECT_EQ(words.front(), 2048);
  EXPECT_EQ(words[512], 4095);
  EXPECT_EQ(words[1536], 0);
  EXPECT_EQ(words.back(), 0);  // entry 4096, written by nothing
  EXPECT_EQ(s.memory, words);
  EXPECT_TRUE(s.converter.running);
  EXPECT_EQ(s.converter.last_address, 4095);
  EXPECT_GT(s.converter.steps, 0u);
}

TEST(WavelabStation, WriteDAMakes4113AccessesWithThePortCBytesOfTheConverterMode) {
  const StationRun s = run_station("2x");
  std::vector<testing::Access> card;
  for (const auto& a : s.run.accesses) {
    if (a.port >= 0x300 && a.port <= 0x30B) card.push_back(a);
  }
  ASSERT_EQ(card.size(), 4113u);
  EXPECT_EQ(card.front().port, 0x303);
  EXPECT_EQ(card.front().value, 0x9A);
  EXPECT_EQ(card.back().port, 0x303);
  EXPECT_EQ(card.back().value, 0x9B);
  // Port C reads back its latch in the low half and 0 in the upper half.
  std::vector<std::uint16_t> port_c;
  for (const auto& a : card) {
    if (a.is_out && a.port == 0x302) port_c.push_back(a.value);
  }
  EXPECT_EQ(port_c, (std::vector<std::uint16_t>{0x08, 0x08, 0x0A, 0x08, 0x0C}));
  EXPECT_EQ(s.run.written(0x304), (std::vector<std::uint16_t>{0x64, 0x00}));
  EXPECT_EQ(s.run.written(0x307), (std::vector<std::uint16_t>{0x36}));
}

TEST(WavelabStation, ReadADCapturesTheSineAsItPlays) {
  const StationRun s = run_station("s21x");
  const auto sent = s.run.written(0x308);
  ASSERT_EQ(sent.size(), 4097u);
  std::vector<std::uint16_t> read = s.run.read(0x308);
  // ReadAD's 4097 word reads, the first dropped.
  ASSERT_EQ(read.size(), 4097u);
  std::size_t status_reads = 0;
  for (const auto& a : s.run.accesses) status_reads += (!a.is_out && a.port == 0x30A) ? 1 : 0;
  EXPECT_GE(status_reads, 4096u);  // at least one per sample; the clock sets the pace
  // Each conversion is a word the DAC was playing: a value of the sine.
  const std::vector<std::uint16_t> sine(sent.begin(), sent.end() - 1);
  for (std::size_t k = 1; k < read.size(); ++k) {
    ASSERT_NE(std::find(sine.begin(), sine.end(), read[k]), sine.end()) << "sample " << k - 1;
  }
  // 4096 samples at 27.5 us span 112.6 ms, a little more than half of the
  // 204.8 ms the DAC takes for its cycle: more than one sine period, so
  // both peaks are in.
  EXPECT_EQ(*std::max_element(read.begin() + 1, read.end()), 4095);
  EXPECT_EQ(*std::min_element(read.begin() + 1, read.end()), 0);
  // The screen after "1" draws the samples: its curve differs from the sine's.
  const auto screens = screens_in(s.draw_log);
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_NE(screens[3].curve, screens[1].curve);
  EXPECT_EQ(s.run.result.exit_code, 0);
}

TEST(WavelabStation, OneThenTwoSendsBackTheSampledWordsAndAZero) {
  const StationRun s = run_station("12x", "[adc]\nsignal = \"noise\"\namplitude = 2000\nseed = 3\n");
  const auto read = s.run.read(0x308);
  ASSERT_EQ(read.size(), 4097u);
  std::vector<std::uint16_t> want(read.begin() + 1, read.end());
  want.push_back(0);
  EXPECT_EQ(s.run.written(0x308), want);
  EXPECT_GT(std::set<std::uint16_t>(want.begin(), want.end()).size(), 1000u);  // noise, not a constant
}

TEST(WavelabStation, TwoQuickZufallsShowTheSameCurveAndAnotherSecondAnother) {
  const StationRun quick = run_station("zzx");
  const auto screens = screens_in(quick.draw_log);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[1].curve, screens[2].curve);  // the same second of the calendar: the same seed
  EXPECT_NE(screens[1].curve, screens[0].curve);
  // A second later the generator is seeded anew.
  const StationRun later = run_station("z{WAIT 1s}zx");
  const auto later_screens = screens_in(later.draw_log);
  ASSERT_EQ(later_screens.size(), 4u);
  EXPECT_NE(later_screens[1].curve, later_screens[2].curve);
}

TEST(WavelabStation, StartUpFailureWritesBothTextsWaitsForOneKeyAndExitsWithOne) {
  const struct {
    const char* what;
    std::optional<BgiConfig> graphics;
    const char* message;
  } kCases[] = {
      {"no graphics", std::nullopt, "no graphics hardware detected"},
      {"no display", BgiConfig{.display_available = false}, "no graphics hardware detected"},
      {"a size the adapter refuses", BgiConfig{.width = 100, .height = 100}, "invalid graphics mode"},
      {"no driver file", BgiConfig{.driver_file_present = false}, "graphics driver file not found"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const StationRun s = run_station("ab", {}, c.graphics);
    EXPECT_EQ(s.run.result.end, RunResult::End::Exit);
    EXPECT_EQ(s.run.result.exit_code, 1);
    EXPECT_EQ(s.run.console, std::string("Graphikfehler: ") + c.message +
                                 "\n"
                                 "Dr\x81"
                                 "cken Sie eine Taste um anzuhalten:");
    EXPECT_TRUE(s.run.accesses.empty());  // the card is never touched
    EXPECT_EQ(s.draw_log, (std::vector<std::string>{"initgraph 0 0"}));
  }
}

TEST(WavelabStation, StartUpFailureWaitsForTheKey) {
  const StationRun s = run_station("", {}, std::nullopt);
  // Nothing presses it: the run waits until the test's time limit.
  EXPECT_EQ(s.run.result.end, RunResult::End::TimeLimit);
  EXPECT_EQ(s.run.console.rfind("Graphikfehler: ", 0), 0u);
}

TEST(WavelabStation, OtherScreenSizesScaleTheAxesAndTheCurve) {
  const StationRun s = run_station("x", {}, BgiConfig{.width = 800, .height = 600});
  const auto screens = screens_in(s.draw_log);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].axes[1], "line 0 299 799 299");
  EXPECT_EQ(screens[0].curve.back(), "line 661 599 661 599");  // 40 + 4095 * 759 / 5000
}

// The curve's rows for values a sampled buffer may hold: y = 479 - w * 479
// / 4096, the quotient truncated toward zero, so -1 lands on the bottom row
// and -4096 twice the height down, off the screen.
TEST(WavelabStation, MesskurveTakesValuesAsSignedAndTruncatesTowardZero) {
  Machine machine(MachineConfig{.wiring = Wiring::Converter, .graphics = BgiConfig{}});
  MachineBinding binding(machine);
  std::vector<std::string> log;
  machine.graphics.set_draw_log([&](std::string_view line) { log.emplace_back(line); });
  wavelab::Wavelab station;
  station.graphinit();
  const std::int16_t values[] = {0, 2048, 4095, -1, -4096, 4096, 32767, -32768};
  for (std::size_t i = 0; i < std::size(values); ++i) station.werte[i] = values[i];
  log.clear();
  station.messkurve();
  ASSERT_EQ(log.size(), 4096u);
  EXPECT_EQ(log[0], "setcolor 2");
  // 32767 * 479 / 4096 = 3831.9 gives 3831; -32768 * 479 / 4096 is -3832 exactly.
  const int want_y[] = {479, 240, 1, 479, 958, 0, -3352, 4311};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(values[i]);
    // Segment i starts at sample i; segment i - 1 ends there.
    std::istringstream start(log[i + 1]);
    std::string word;
    int x1 = 0, y1 = 0;
    start >> word >> x1 >> y1;
    EXPECT_EQ(y1, want_y[i]) << log[i + 1];
    if (i > 0) {
      std::istringstream end(log[i]);
      int x2 = 0, y2 = 0;
      end >> word >> x1 >> y1 >> x2 >> y2;
      EXPECT_EQ(y2, want_y[i]) << log[i];
    }
  }
  machine.graphics.set_draw_log(nullptr);
}

// The PNG frame of the sine screen, decoded: axes white, the curve green,
// everything else the background.
TEST(WavelabStation, PngOfTheSineScreenShowsAxesAndCurve) {
  const StationRun s = run_station("sx");
  ASSERT_EQ(s.frames.size(), 3u);  // before "s", before "x", at the end
  const std::vector<std::uint8_t> png = encode_png(s.frames[1], Palette());

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, png.data(), png.size()), 0) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
    return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  const std::vector<int> white{0xFF, 0xFF, 0xFF}, green{0x00, 0xAA, 0x00}, black{0, 0, 0};
  EXPECT_EQ(at(600, 239), white);  // the centre line, right of the curve's end
  EXPECT_EQ(at(40, 400), white);   // the vertical axis
  EXPECT_EQ(at(101, 1), green);    // the first crest
  EXPECT_EQ(at(224, 479), green);  // the first trough, on the bottom row
  EXPECT_EQ(at(300, 400), black);
  EXPECT_EQ(at(600, 100), black);  // right of the curve's end
  // Every column the curve spans, and none beyond, holds green.
  for (int x = 40; x <= 635; ++x) {
    bool has_green = false;
    for (int y = 0; y < 480; ++y) has_green = has_green || at(x, y) == green;
    EXPECT_EQ(has_green, x <= 530) << "column " << x;
  }
}

}  // namespace
}  // namespace labpc
