#pragma once

// The graphics screen as PNG files: 8-bit palette images, one colour
// table entry per framebuffer byte value.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "labpc/graphics/framebuffer.h"
#include "labpc/graphics/palette.h"

namespace labpc {

// The PNG file's bytes. Throws labpc::Error if the frame is empty or
// libpng refuses it.
std::vector<std::uint8_t> encode_png(const Framebuffer& frame, const Palette& palette);

// Writes the PNG to a temporary file beside path and renames it into
// place, so path is either the old file or the complete new one. Throws
// labpc::Error naming the file and the fault; no temporary file is left.
void write_png(const std::filesystem::path& path, const Framebuffer& frame, const Palette& palette);

// Numbered frames in one directory: frame-0001.png, frame-0002.png, ...
// (past 9999 the number just grows wider).
class PngFrames {
 public:
  // Creates the directory and its parents if missing; throws labpc::Error
  // if that fails or the path is not a directory.
  explicit PngFrames(std::filesystem::path directory);

  // Writes the next frame and returns its path.
  std::filesystem::path write(const Framebuffer& frame, const Palette& palette);

  const std::filesystem::path& directory() const { return directory_; }
  int frames_written() const { return frames_written_; }

 private:
  std::filesystem::path directory_;
  int frames_written_ = 0;
};

}  // namespace labpc
