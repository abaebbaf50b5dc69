#include "labpc/graphics/bgi.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace labpc {

namespace {

// A line's spans and the products in its clipping arithmetic exceed 64
// bits when both end points lie near the ends of the int range.
__extension__ using Wide = __int128;

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 8;

std::uint8_t pixel_value(int colour) { return static_cast<std::uint8_t>(colour & 0xFF); }

// The lines are Bresenham's. Along the major axis step i = 0..da, the
// minor axis has moved by
//   offset(i) = floor((2 i db + da) / (2 da)),   0 <= db <= da, da > 0,
// which is i * db / da rounded to nearest, halves away from the start.
// Clipping finds the first and last visible step from this closed form
// instead of walking there, so an end point far off screen costs nothing,
// and the pixels drawn are exactly those of the unclipped line.
//
// The first step at which offset(i) >= k, for db > 0:
//   offset(i) >= k  <=>  2 i db + da >= 2 k da  <=>  i >= (2k - 1) da / (2 db).
// Never more than da + 1, one past the last step.
std::int64_t first_step_reaching(std::int64_t k, std::int64_t da, std::int64_t db) {
  if (k <= 0) return 0;
  const Wide numerator = Wide{2 * k - 1} * da;
  const Wide denominator = Wide{2} * db;
  const Wide step = (numerator + denominator - 1) / denominator;
  return static_cast<std::int64_t>(std::min<Wide>(step, Wide{da} + 1));
}

// Walks a line whose major coordinate a runs from a0 up to a0 + da while
// the minor coordinate b moves db in direction sb, and plots the pixels
// with 0 <= a < a_size and 0 <= b < b_size.
template <typename Plot>
void walk(std::int64_t a0, std::int64_t da, std::int64_t b0, std::int64_t db, int sb, std::int64_t a_size,
          std::int64_t b_size, Plot plot) {
  if (da == 0) {
    if (a0 >= 0 && a0 < a_size && b0 >= 0 && b0 < b_size) plot(a0, b0);
    return;
  }
  std::int64_t lo = std::max<std::int64_t>(0, -a0);
  std::int64_t hi = std::min(da, a_size - 1 - a0);
  if (db == 0) {
    if (b0 < 0 || b0 >= b_size) return;
  } else {
    // The offsets that keep b on screen, then the steps that have them.
    const std::int64_t k_min = sb > 0 ? -b0 : b0 - (b_size - 1);
    const std::int64_t k_max = sb > 0 ? b_size - 1 - b0 : b0;
    if (k_max < 0) return;
    lo = std::max(lo, first_step_reaching(k_min, da, db));
    hi = std::min(hi, first_step_reaching(k_max + 1, da, db) - 1);
  }
  if (lo > hi) return;

  // Bresenham's error term, started at step lo: offset and remainder of
  // (2 lo db + da) / (2 da).
  const std::int64_t two_da = 2 * da;
  const Wide start = Wide{2} * lo * db + da;
  std::int64_t b = b0 + sb * static_cast<std::int64_t>(start / two_da);
  std::int64_t remainder = static_cast<std::int64_t>(start % two_da);
  for (std::int64_t i = lo; i <= hi; ++i) {
    plot(a0 + i, b);
    remainder += 2 * db;
    if (remainder >= two_da) {
      remainder -= two_da;
      b += sb;
    }
  }
}

}  // namespace

Bgi::Bgi(BgiConfig config, Font8x8 font) : config_(config), font_(font) {}

Bgi::Bgi(BgiConfig config, std::function<Font8x8()> load_font)
    : config_(config), load_font_(std::move(load_font)) {}

bool Bgi::drawing_allowed() {
  if (state_.open) return true;
  state_.result = grNoInitGraph;
  return false;
}

void Bgi::log(std::string_view line) {
  if (log_) log_(line);
}

void Bgi::initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  const int driver = graphdriver != nullptr ? *graphdriver : DETECT;
  const int mode = graphmode != nullptr ? *graphmode : 0;
  if (log_) log("initgraph " + std::to_string(driver) + " " + std::to_string(mode));

  // The order BGI finds faults in: the adapter, the driver asked for, its
  // file, then the mode.
  int result = grOk;
  if (!config_.display_available) {
    result = grNotDetected;
  } else if (driver != DETECT && driver != VGA) {
    result = grInvalidDriver;
  } else if (!config_.driver_file_present) {
    result = grFileNotFound;
  } else if ((driver == VGA && mode != VGAHI) || config_.width < kMinWidth || config_.width > kMaxWidth ||
             config_.height < kMinHeight || config_.height > kMaxHeight) {
    result = grInvalidMode;
  }
  if (result != grOk) {
    state_.result = result;
    if (graphdriver != nullptr) *graphdriver = result;
    return;
  }

  if (!font_) font_ = load_font_();
  framebuffer_ = Framebuffer(config_.width, config_.height);
  state_ = State{.open = true, .colour = kInitialColour, .background = 0, .result = grOk};
  if (graphdriver != nullptr) *graphdriver = VGA;
  if (graphmode != nullptr) *graphmode = VGAHI;
}

int Bgi::graphresult() {
  const int result = state_.result;
  state_.result = grOk;
  return result;
}

const char* Bgi::grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk:
      return "no error";
    case grNoInitGraph:
      return "graphics not initialised, call initgraph first";
    case grNotDetected:
      return "no graphics hardware detected";
    case grFileNotFound:
      return "graphics driver file not found";
    case grInvalidDriver:
      return "invalid graphics driver";
    case grInvalidMode:
      return "invalid graphics mode";
    default:
      return "unknown graphics error";
  }
}

void Bgi::setbkcolor(int colour) {
  if (log_) log("setbkcolor " + std::to_string(colour));
  if (drawing_allowed()) state_.background = colour;
}

int Bgi::getmaxx() { return drawing_allowed() ? framebuffer_.width() - 1 : 0; }

int Bgi::getmaxy() { return drawing_allowed() ? framebuffer_.height() - 1 : 0; }

void Bgi::setcolor(int colour) {
  if (log_) log("setcolor " + std::to_string(colour));
  if (drawing_allowed()) state_.colour = colour;
}

void Bgi::line(int x1, int y1, int x2, int y2) {
  if (log_) {
    log("line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
        std::to_string(y2));
  }
  if (!drawing_allowed()) return;

  const std::uint8_t colour = pixel_value(state_.colour);
  const std::int64_t width = framebuffer_.width();
  const std::int64_t height = framebuffer_.height();
  std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
  // Each line is walked from the end with the smaller major coordinate,
  // so a line drawn either way round covers the same pixels.
  if (std::llabs(bx - ax) >= std::llabs(by - ay)) {
    if (bx < ax) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    walk(ax, bx - ax, ay, std::llabs(by - ay), by < ay ? -1 : 1, width, height,
         [&](std::int64_t x, std::int64_t y) {
           framebuffer_.set_pixel(static_cast<int>(x), static_cast<int>(y), colour);
         });
  } else {
    if (by < ay) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    walk(ay, by - ay, ax, std::llabs(bx - ax), bx < ax ? -1 : 1, height, width,
         [&](std::int64_t y, std::int64_t x) {
           framebuffer_.set_pixel(static_cast<int>(x), static_cast<int>(y), colour);
         });
  }
}

void Bgi::outtextxy(int x, int y, const char* text) {
  if (text == nullptr) text = "";
  if (log_) log("outtextxy " + std::to_string(x) + " " + std::to_string(y) + " " + text);
  if (!drawing_allowed()) return;

  const std::int64_t top = y;
  if (top >= framebuffer_.height() || top + kGlyphHeight <= 0) return;
  const std::uint8_t colour = pixel_value(state_.colour);
  std::int64_t left = x;
  for (const char* p = text; *p != '\0' && left < framebuffer_.width(); ++p, left += kGlyphWidth) {
    if (left + kGlyphWidth > 0) plot_glyph(left, top, font_->glyph(static_cast<std::uint8_t>(*p)), colour);
  }
}

void Bgi::plot_glyph(std::int64_t x, std::int64_t y, const Font8x8::Glyph& glyph, std::uint8_t colour) {
  for (int row = 0; row < kGlyphHeight; ++row) {
    for (int column = 0; column < kGlyphWidth; ++column) {
      if ((glyph[row] & (0x80 >> column)) != 0) {
        // Both are within a glyph of the screen, so they fit an int.
        framebuffer_.set_pixel(static_cast<int>(x + column), static_cast<int>(y + row), colour);
      }
    }
  }
}

void Bgi::cleardevice() {
  log("cleardevice");
  if (drawing_allowed()) framebuffer_.clear(pixel_value(state_.background));
}

void Bgi::closegraph() {
  log("closegraph");
  if (drawing_allowed()) state_.open = false;
}

void Bgi::take_frame() {
  if (state_.open && observer_) observer_(framebuffer_, palette_);
}

}  // namespace labpc
