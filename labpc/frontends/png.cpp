#include "labpc/frontends/png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <png.h>

#include "labpc/core/error.h"

namespace labpc {

namespace {

// libpng's simplified interface reports faults through png_image.message
// instead of longjmp, which must never cross our C++ frames.
std::string errno_text() { return std::strerror(errno); }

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
  std::filesystem::path temporary = path;
  temporary += ".tmp";

  const auto fail = [&](const std::string& why) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw Error(path.string() + ": " + why);
  };

  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) fail("cannot create " + temporary.string() + ": " + errno_text());
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const std::string write_error = written ? "" : errno_text();
  if (std::fclose(file) != 0 && written) fail("cannot write: " + errno_text());
  if (!written) fail("cannot write: " + write_error);

  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) fail("cannot rename " + temporary.string() + " into place: " + error.message());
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
