#pragma once

// The graphics adapter's screen memory: one byte per pixel, row by row from
// the top left. A byte is a colour number; the Palette gives its RGB.

#include <cstdint>
#include <span>
#include <vector>

namespace labpc {

class Framebuffer {
 public:
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 480;

  Framebuffer() : Framebuffer(kDefaultWidth, kDefaultHeight) {}
  // All pixels colour 0. A negative size counts as 0.
  Framebuffer(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Outside the screen a pixel reads 0 and a write is dropped, so a caller's
  // clipping fault can never reach memory beyond the screen.
  std::uint8_t pixel(int x, int y) const { return contains(x, y) ? pixels_[index(x, y)] : 0; }
  void set_pixel(int x, int y, std::uint8_t colour) {
    if (contains(x, y)) pixels_[index(x, y)] = colour;
  }

  void clear(std::uint8_t colour);

  // Row-major, width() bytes a row, no padding.
  std::span<const std::uint8_t> pixels() const { return pixels_; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace labpc
