/*
 * Writes frames as PNG files into a scratch directory, one per test, then reads them back through
 * libpng's simplified API and compares the pixels with the palette. The fault test instead catches
 * the thrown Error and checks its text. Listings of the directory also show that no temporary file
 * stays behind, whether the write worked or failed.
 */
#include "labpc/frontends/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <png.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

namespace fs = std::filesystem;

struct Decoded {
  int width = 0;
  int height = 0;
  bool colour_mapped = false;
  std::vector<std::uint8_t> rgb;
};

Decoded decode(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << image.message;
    return decoded;
  }
  // Read before the next line overwrites format: until then it describes the file, afterwards the
  // layout asked of libpng.
  decoded.colour_mapped = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on the format just set, so this must follow it: 37 by 11 pixels at 3
  // bytes each give 1221 bytes.
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the index arithmetic in the pixel test
  // relies on.
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << image.message;
  }
  return decoded;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Turns the outcome into text, so a call that wrongly succeeds gives "no error", which fails the
// search for the expected words and is printed. Exceptions other than Error pass through.
std::string error_of(const auto& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

// A scratch directory for one test's files, removed with it.
struct ScratchDir {
  // Named after the running test, so tests do not share files; the constructor clears what an
  // interrupted run may have left.
  fs::path dir = fs::path(::testing::TempDir()) /
                 ("png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  ScratchDir() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ScratchDir() { fs::remove_all(dir); }
};

TEST(Png, DecodedImageHasThePaletteColourOfEveryPixel) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.dir;
  // Odd sizes catch row stride faults; (7x + 13y) mod 256 gives every byte
  // value, so colours above 63 show their wrap too.
  Framebuffer frame(37, 11);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x)
      frame.set_pixel(x, y, static_cast<std::uint8_t>((7 * x + 13 * y) & 0xFF));
  }
  const Palette palette;
  const fs::path path = dir / "frame.png";
  write_png(path, frame, palette);

  const Decoded decoded = decode(path);
  ASSERT_EQ(decoded.width, 37);
  ASSERT_EQ(decoded.height, 11);
  EXPECT_TRUE(decoded.colour_mapped);
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const Rgb want = palette[frame.pixel(x, y)];
      // Three bytes per pixel, rows packed: (1, 2) starts at 3 * (2 * 37 + 1) = 225.
      const std::size_t at = 3 * (static_cast<std::size_t>(y) * 37 + static_cast<std::size_t>(x));
      ASSERT_EQ((Rgb{decoded.rgb[at], decoded.rgb[at + 1], decoded.rgb[at + 2]}), want) << x << "," << y;
    }
  }
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"frame.png"}));  // no temporary left
}

TEST(PngFrames, FramesAreNumberedInANewDirectory) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.dir;
  // Neither level exists yet, so PngFrames has to create both.
  const fs::path frames_dir = dir / "run" / "frames";
  PngFrames frames(frames_dir);
  Framebuffer frame(320, 200);
  const Palette palette;
  for (const int colour : {1, 2, 3}) {
    // Each frame is filled with its own number as colour, so finding colour 2 in the second file
    // confirms the order.
    frame.clear(static_cast<std::uint8_t>(colour));
    frames.write(frame, palette);
  }
  EXPECT_EQ(frames.frames_written(), 3);
  EXPECT_EQ(names_in(frames_dir),
            (std::set<std::string>{"frame-0001.png", "frame-0002.png", "frame-0003.png"}));
  const Decoded second = decode(frames_dir / "frame-0002.png");
  EXPECT_EQ((Rgb{second.rgb[0], second.rgb[1], second.rgb[2]}), Palette::ega(2));
}

TEST(Png, FaultsNameThePathAndLeaveNoTemporary) {
  const ScratchDir scratch;
  const fs::path& dir = scratch.dir;
  const Framebuffer frame(4, 4);
  const Palette palette;
  std::ofstream(dir / "plain-file") << "x";
  fs::create_directories(dir / "taken.png");

  const std::string missing_dir = error_of([&] { write_png(dir / "no" / "such" / "f.png", frame, palette); });
  EXPECT_NE(missing_dir.find("cannot create " + (dir / "no" / "such" / "f.png").string()), std::string::npos)
      << missing_dir;
  // A directory where the frame should go: an error, and no temporary left.
  const std::string in_the_way = error_of([&] { write_png(dir / "taken.png", frame, palette); });
  EXPECT_NE(in_the_way.find((dir / "taken.png").string() + ": Is a directory"), std::string::npos)
      << in_the_way;
  // Just the two entries made above remain: the failed write to no/such has not created its
  // missing directories either.
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"plain-file", "taken.png"}));

  // Constructing is enough to fail; no frame is written here.
  const std::string not_a_dir = error_of([&] { PngFrames frames(dir / "plain-file"); });
  EXPECT_NE(not_a_dir.find((dir / "plain-file").string()), std::string::npos) << not_a_dir;
  const std::string empty = error_of([&] { encode_png(Framebuffer(0, 0), palette); });
  EXPECT_NE(empty.find("empty"), std::string::npos) << empty;
}

}  // namespace
}  // namespace labpc
