/*
 * Allocates and fills the screen's pixels.
 */
#include "labpc/graphics/framebuffer.h"

#include <algorithm>

namespace labpc {

// pixels_ is declared last, so its size comes from the already clamped width_ and height_.
Framebuffer::Framebuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

void Framebuffer::clear(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

}  // namespace labpc
