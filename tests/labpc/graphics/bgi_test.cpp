#include "labpc/graphics/bgi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace labpc {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// A font with few glyphs, each made to show where it lands:
//   'A'  the top-left and bottom-right pixels, the corners of its cell
//   'B'  the full block
//   'o'  a ring: a block with its middle 4x4 left clear
//   84h  a single pixel at (3, 2), there to catch sign-extended char codes
Font8x8 test_font() {
  std::array<Font8x8::Glyph, 256> glyphs{};
  glyphs['A'] = {0x80, 0, 0, 0, 0, 0, 0, 0x01};
  glyphs['B'] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  glyphs['o'] = {0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xFF};
  glyphs[0x84] = {0, 0, 0x10, 0, 0, 0, 0, 0};
  return Font8x8(glyphs);
}

Bgi open_bgi(int width = 640, int height = 480) {
  Bgi bgi(BgiConfig{.width = width, .height = height}, test_font());
  int driver = DETECT, mode = 0;
  bgi.initgraph(&driver, &mode, "");
  EXPECT_EQ(bgi.graphresult(), grOk);
  return bgi;
}

Pixels lit(const Framebuffer& frame) {
  Pixels pixels;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.pixel(x, y) != 0) pixels.emplace(x, y);
    }
  }
  return pixels;
}

// --- initgraph and its errors ----------------------------------------------

TEST(Bgi, InitgraphReportsFaultsInBgisOrder) {
  const struct {
    const char* what;
    BgiConfig config;
    int driver, mode;
    int result;
  } kCases[] = {
      {"detected", {}, DETECT, 0, grOk},
      {"mode ignored with DETECT", {}, DETECT, 7, grOk},
      {"VGA asked for", {}, VGA, VGAHI, grOk},
      {"smallest screen", {.width = 320, .height = 200}, DETECT, 0, grOk},
      {"largest screen", {.width = 2048, .height = 2048}, DETECT, 0, grOk},
      {"no display", {.display_available = false}, DETECT, 0, grNotDetected},
      {"no display before no file",
       {.display_available = false, .driver_file_present = false},
       DETECT,
       0,
       grNotDetected},
      {"no driver file", {.driver_file_present = false}, DETECT, 0, grFileNotFound},
      {"EGA asked for", {}, 3, 1, grInvalidDriver},
      {"VGA in another mode", {}, VGA, 0, grInvalidMode},
      {"too narrow", {.width = 319}, DETECT, 0, grInvalidMode},
      {"too wide", {.width = 2049}, DETECT, 0, grInvalidMode},
      {"too low", {.height = 199}, DETECT, 0, grInvalidMode},
      {"too high", {.height = 2049}, DETECT, 0, grInvalidMode},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bgi bgi(c.config, test_font());
    int driver = c.driver, mode = c.mode;
    bgi.initgraph(&driver, &mode, "C:\\TC\\BGI");
    EXPECT_EQ(bgi.graphresult(), c.result);
    EXPECT_EQ(bgi.graphresult(), grOk);  // reading cleared it
    if (c.result == grOk) {
      EXPECT_EQ(driver, VGA);
      EXPECT_EQ(mode, VGAHI);
      EXPECT_EQ(bgi.getmaxx(), c.config.width - 1);
      EXPECT_EQ(bgi.getmaxy(), c.config.height - 1);
    } else {
      EXPECT_EQ(driver, c.result);  // BGI hands the code back in *graphdriver too
      EXPECT_FALSE(bgi.snapshot().open);
    }
  }
}

TEST(Bgi, ErrorMessagesArePlainAsciiAndDistinct) {
  const struct {
    int code;
    const char* words;
  } kCases[] = {
      {grOk, "no error"},
      {grNoInitGraph, "initgraph"},
      {grNotDetected, "no graphics hardware detected"},
      {grFileNotFound, "driver file not found"},
      {grInvalidDriver, "invalid graphics driver"},
      {grInvalidMode, "invalid graphics mode"},
      {-99, "unknown"},
  };
  std::set<std::string> seen;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    const std::string message = Bgi::grapherrormsg(c.code);
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    for (const char ch : message) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << message;
    EXPECT_TRUE(seen.insert(message).second) << message;
  }
}

TEST(Bgi, CallsOutsideGraphicsModeAreIgnored) {
  Bgi bgi(BgiConfig{}, test_font());
  bgi.line(0, 0, 10, 10);
  EXPECT_EQ(bgi.graphresult(), grNoInitGraph);
  EXPECT_EQ(bgi.getmaxx(), 0);
  EXPECT_EQ(bgi.framebuffer().width(), 0);  // no screen yet

  int driver = DETECT, mode = 0;
  bgi.initgraph(&driver, &mode, "");
  bgi.setcolor(5);
  bgi.line(0, 0, 3, 0);
  bgi.closegraph();
  EXPECT_EQ(bgi.graphresult(), grOk);
  const Pixels before = lit(bgi.framebuffer());

  bgi.line(0, 5, 3, 5);
  bgi.outtextxy(0, 10, "B");
  bgi.setbkcolor(2);
  bgi.cleardevice();
  bgi.setcolor(1);
  EXPECT_EQ(bgi.graphresult(), grNoInitGraph);
  EXPECT_EQ(lit(bgi.framebuffer()), before);  // closegraph left the last picture
  EXPECT_EQ(bgi.snapshot().colour, 5);
}

TEST(Bgi, InitgraphStartsFromABlackScreenInWhite) {
  Bgi bgi = open_bgi();
  bgi.setcolor(3);
  bgi.setbkcolor(4);
  bgi.cleardevice();
  int driver = DETECT, mode = 0;
  bgi.initgraph(&driver, &mode, "");
  EXPECT_TRUE(lit(bgi.framebuffer()).empty());
  EXPECT_EQ(bgi.snapshot().colour, 63);
  EXPECT_EQ(bgi.snapshot().background, 0);
}

TEST(Bgi, CleardeviceFillsWithTheBackgroundColour) {
  Bgi bgi = open_bgi(320, 200);
  bgi.line(0, 0, 319, 199);
  bgi.setbkcolor(1);
  EXPECT_EQ(bgi.framebuffer().pixel(5, 0), 0);  // setbkcolor alone repaints nothing
  bgi.cleardevice();
  for (const std::uint8_t pixel : bgi.framebuffer().pixels()) ASSERT_EQ(pixel, 1);
}

// --- lines -------------------------------------------------------------------

TEST(Bgi, ShortLinesLightExactlyTheirBresenhamPixels) {
  // Along the major axis, step i moves the minor axis by i * db / da rounded
  // to nearest, halves away from the end with the smaller major coordinate.
  const struct {
    int x1, y1, x2, y2;
    Pixels pixels;
  } kCases[] = {
      {3, 4, 3, 4, {{3, 4}}},
      {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {2, 4, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      // da 4, db 2: offsets 0, 0.5 -> 1, 1, 1.5 -> 2, 2.
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      // Steep, da 3, db 1: offsets 0, 1/3 -> 0, 2/3 -> 1, 1.
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {1, 3, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Bgi bgi = open_bgi(320, 200);
    bgi.line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(bgi.framebuffer()), c.pixels);
  }
}

TEST(Bgi, ClippedLinesShowTheVisiblePartOfTheWholeLine) {
  // Each segment is drawn on a 320x200 screen and, the other way round, on a
  // 2048x2048 screen that holds it whole, the small screen's origin at
  // (864, 924). The small screen must show exactly the big one's pixels in
  // that window: clipping neither loses, adds nor shifts a pixel, whichever
  // way round the line is drawn. The end points run from far off screen
  // over the edges (-1, 0, max, max + 1) to inside.
  constexpr int kDx = 864, kDy = 924, kWidth = 320, kHeight = 200;
  const int xs[] = {-800, -1, 0, 1, 159, 318, 319, 320, 1100};
  const int ys[] = {-900, -1, 0, 99, 199, 200, 1050};
  std::vector<std::pair<int, int>> points;
  for (const int x : xs) {
    for (const int y : ys) points.emplace_back(x, y);
  }
  Bgi small = open_bgi(kWidth, kHeight);
  Bgi big = open_bgi(2048, 2048);
  for (const auto& [x1, y1] : points) {
    for (const auto& [x2, y2] : points) {
      small.setcolor(1);
      big.setcolor(1);
      small.line(x2, y2, x1, y1);
      big.line(x1 + kDx, y1 + kDy, x2 + kDx, y2 + kDy);
      bool same = true;
      for (int y = 0; y < kHeight && same; ++y) {
        for (int x = 0; x < kWidth && same; ++x) {
          same = small.framebuffer().pixel(x, y) == big.framebuffer().pixel(x + kDx, y + kDy);
        }
      }
      ASSERT_TRUE(same) << x1 << "," << y1 << " " << x2 << "," << y2;
      // Drawing the same lines in colour 0 takes exactly their pixels back.
      small.setcolor(0);
      big.setcolor(0);
      small.line(x2, y2, x1, y1);
      big.line(x1 + kDx, y1 + kDy, x2 + kDx, y2 + kDy);
    }
  }
}

TEST(Bgi, EndPointsAtTheEndsOfTheIntRangeClipExactly) {
  Pixels row5, diagonal, half_slope;
  for (int x = 0; x < 640; ++x) row5.emplace(x, 5);
  for (int i = 0; i < 480; ++i) diagonal.emplace(i, i);
  // From (-2e9, -1e9) to (2e9, 1e9): da = 4e9, db = 2e9, and at x the step
  // is i = x + 2e9, so y = -1e9 + floor((i + 1) / 2) = floor((x + 1) / 2).
  for (int x = 0; x < 640; ++x) half_slope.emplace(x, (x + 1) / 2);
  const struct {
    const char* what;
    int x1, y1, x2, y2;
    Pixels pixels;
  } kCases[] = {
      {"across the whole range", INT_MIN, 5, INT_MAX, 5, row5},
      {"corner to corner of the range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal},
      {"same, reversed", INT_MAX, INT_MAX, INT_MIN, INT_MIN, diagonal},
      {"slope one half", -2000000000, -1000000000, 2000000000, 1000000000, half_slope},
      // y = -1 - x throughout: it passes just outside the top-left corner.
      {"misses the corner", INT_MIN, INT_MAX, INT_MAX, INT_MIN, {}},
      {"through the corner", -1, 1, 1, -1, {{0, 0}}},
      {"beside the screen", -5, -5, -1, 1000000, {}},
      {"below the screen", INT_MIN, 480, INT_MAX, 480, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Bgi bgi = open_bgi();
    bgi.line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(bgi.framebuffer()), c.pixels);
  }
}

TEST(Bgi, LinesAreDrawnInTheCurrentColour) {
  Bgi bgi = open_bgi(320, 200);
  bgi.setcolor(2);
  bgi.line(0, 0, 9, 0);
  bgi.setcolor(66);  // kept as it is; the palette shows it as 66 mod 64 = 2
  bgi.line(0, 1, 9, 1);
  EXPECT_EQ(bgi.framebuffer().pixel(9, 0), 2);
  EXPECT_EQ(bgi.palette()[bgi.framebuffer().pixel(9, 1)], Palette::ega(2));
}

// --- text --------------------------------------------------------------------

TEST(Bgi, TextCellsStartAtXYAndAdvanceEightPixels) {
  Bgi bgi = open_bgi();
  bgi.setcolor(9);
  bgi.outtextxy(100, 50, "AA");
  EXPECT_EQ(lit(bgi.framebuffer()), (Pixels{{100, 50}, {107, 57}, {108, 50}, {115, 57}}));
  EXPECT_EQ(bgi.framebuffer().pixel(100, 50), 9);

  Bgi high = open_bgi();
  high.outtextxy(10, 20, "\x84");  // a byte above 7Fh picks its own glyph
  EXPECT_EQ(lit(high.framebuffer()), (Pixels{{13, 22}}));
}

TEST(Bgi, TextLeavesTheBackgroundUnderItsClearPixels) {
  Bgi bgi = open_bgi(320, 200);
  bgi.setbkcolor(1);
  bgi.cleardevice();
  bgi.setcolor(2);
  bgi.outtextxy(0, 0, "o");
  EXPECT_EQ(bgi.framebuffer().pixel(0, 0), 2);
  EXPECT_EQ(bgi.framebuffer().pixel(3, 3), 1);  // inside the ring
  EXPECT_EQ(bgi.framebuffer().pixel(8, 0), 1);  // past the cell
}

TEST(Bgi, TextIsClippedPixelByPixel) {
  // Full blocks: what is lit must be the rectangle of the cells that lies on
  // the 320x200 screen.
  const struct {
    int x, y;
    const char* text;
    int left, top, right, bottom;  // the visible rectangle, inclusive; left > right if none
  } kCases[] = {
      {-3, -2, "B", 0, 0, 4, 5},          {315, 195, "BB", 315, 195, 319, 199},
      {-12, 10, "BBB", 0, 10, 11, 17},    {0, 199, "B", 0, 199, 7, 199},
      {-8, 0, "B", 1, 0, 0, 0},           {320, 0, "B", 1, 0, 0, 0},
      {0, -8, "B", 1, 0, 0, 0},           {0, 200, "B", 1, 0, 0, 0},
      {INT_MAX - 3, 0, "BB", 1, 0, 0, 0}, {INT_MIN, INT_MIN, "BB", 1, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.text);
    Bgi bgi = open_bgi(320, 200);
    bgi.outtextxy(c.x, c.y, c.text);
    Pixels expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) expected.emplace(x, y);
    }
    EXPECT_EQ(lit(bgi.framebuffer()), expected);
  }
}

// --- draw log and frames -----------------------------------------------------

TEST(Bgi, DrawLogHasOneLinePerCallAndNoQueries) {
  Bgi bgi(BgiConfig{.driver_file_present = false}, test_font());
  std::vector<std::string> log;
  bgi.set_draw_log([&log](std::string_view line) { log.emplace_back(line); });

  int driver = DETECT, mode = 0;
  bgi.initgraph(&driver, &mode, "");
  bgi.graphresult();
  bgi.setcolor(1);  // ignored, but the program made the call
  Bgi opened = open_bgi();
  opened.set_draw_log([&log](std::string_view line) { log.emplace_back(line); });
  opened.setbkcolor(0);
  opened.setcolor(63);
  opened.getmaxx();
  opened.getmaxy();
  opened.line(0, 239, 639, 239);
  opened.line(-5, 958, 10, -1);
  opened.outtextxy(0, 239, "0");
  opened.outtextxy(-3, 7, " U = 1,5 V \x84");
  opened.cleardevice();
  opened.closegraph();
  Bgi::grapherrormsg(opened.graphresult());

  const std::vector<std::string> expected = {
      "initgraph 0 0",      "setcolor 1",        "setbkcolor 0",      "setcolor 63",
      "line 0 239 639 239", "line -5 958 10 -1", "outtextxy 0 239 0", "outtextxy -3 7  U = 1,5 V \x84",
      "cleardevice",        "closegraph",
  };
  EXPECT_EQ(log, expected);
}

TEST(Bgi, FramesAreTakenOnlyInGraphicsMode) {
  Bgi bgi(BgiConfig{.width = 320, .height = 200}, test_font());
  std::vector<std::pair<int, std::uint8_t>> frames;  // width, pixel (0, 0)
  bgi.set_frame_observer([&frames](const Framebuffer& frame, const Palette&) {
    frames.emplace_back(frame.width(), frame.pixel(0, 0));
  });
  bgi.take_frame();
  int driver = DETECT, mode = 0;
  bgi.initgraph(&driver, &mode, "");
  bgi.take_frame();
  bgi.line(0, 0, 1, 0);
  bgi.take_frame();
  bgi.closegraph();
  bgi.take_frame();
  EXPECT_EQ(frames, (std::vector<std::pair<int, std::uint8_t>>{{320, 0}, {320, 63}}));
}

}  // namespace
}  // namespace labpc
