#include "labpc/frontends/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <png.h>

#include "labpc/core/error.h"
#include "labpc/core/output_file.h"

namespace labpc {

namespace {

// libpng's simplified interface reports faults through png_image.message
// instead of longjmp, which must never cross our C++ frames.

}  // namespace

std::vector<std::uint8_t> encode_png(const Framebuffer& frame, const Palette& palette) {
  if (frame.width() == 0 || frame.height() == 0) throw Error("PNG: the frame is empty");

  std::vector<std::uint8_t> colour_map;
  colour_map.reserve(3 * palette.entries().size());
  for (const Rgb& rgb : palette.entries()) colour_map.insert(colour_map.end(), {rgb.r, rgb.g, rgb.b});

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width());
  image.height = static_cast<png_uint_32>(frame.height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.entries().size());
  // A frame is taken at every key; speed matters more than the last bytes.
  image.flags |= PNG_IMAGE_FLAG_FAST;

  std::vector<std::uint8_t> bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = bytes.size();
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.pixels().data(), frame.width(),
                                colour_map.data()) == 0) {
    const std::string why = image.message;
    png_image_free(&image);
    throw Error("PNG: cannot encode the frame: " + why);
  }
  bytes.resize(size);
  return bytes;
}

void write_png(const std::filesystem::path& path, const Framebuffer& frame, const Palette& palette) {
  const std::vector<std::uint8_t> bytes = encode_png(frame, palette);
  // Whole or not at all, and a device or a pipe is written in place.
  OutputFile file(path.string());
  file.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  file.commit();
}

PngFrames::PngFrames(std::filesystem::path directory) : directory_(std::move(directory)) {
  std::error_code error;
  std::filesystem::create_directories(directory_, error);
  if (error) throw Error(directory_.string() + ": cannot create the frame directory: " + error.message());
  if (!std::filesystem::is_directory(directory_, error)) {
    throw Error(directory_.string() + ": not a directory");
  }
}

std::filesystem::path PngFrames::write(const Framebuffer& frame, const Palette& palette) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", frames_written_ + 1);
  std::filesystem::path path = directory_ / name;
  write_png(path, frame, palette);
  ++frames_written_;
  return path;
}

}  // namespace labpc
