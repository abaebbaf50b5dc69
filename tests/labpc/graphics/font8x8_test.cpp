#include "labpc/graphics/font8x8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "labpc/core/error.h"

namespace labpc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Test fonts have 256 glyphs; glyph g is filled with the byte g, so a
// glyph read back tells which one it was.
constexpr int kGlyphs = 256;
Font8x8::Glyph marked(int g) {
  Font8x8::Glyph glyph;
  glyph.fill(static_cast<std::uint8_t>(g));
  return glyph;
}

// Characters per glyph: glyph 10 is 'ä', 20 is the full block, 30 is 'A'
// (and Greek capital alpha), 63 is '?'. Glyph 5 carries the sequence
// A + combining acute, which must not claim 'A'.
struct Entry {
  int glyph;
  std::vector<char32_t> characters;
  std::vector<char32_t> sequence;
};
const std::vector<Entry> kTable = {
    {5, {}, {U'A', 0x0301}},  {10, {0x00E4}, {}}, {20, {0x2588}, {}},
    {30, {U'A', 0x0391}, {}}, {63, {U'?'}, {}},
};

void put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(Bytes& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
void put_utf8(Bytes& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<std::uint8_t>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  }
}

Bytes psf1(bool with_table, int height = 8) {
  Bytes out = {0x36, 0x04, static_cast<std::uint8_t>(with_table ? 0x02 : 0x00),
               static_cast<std::uint8_t>(height)};
  for (int g = 0; g < kGlyphs; ++g)
    out.insert(out.end(), static_cast<std::size_t>(height), static_cast<std::uint8_t>(g));
  if (!with_table) return out;
  for (int g = 0; g < kGlyphs; ++g) {
    for (const Entry& e : kTable) {
      if (e.glyph != g) continue;
      for (char32_t c : e.characters) put16(out, c);
      if (!e.sequence.empty()) {
        put16(out, 0xFFFE);
        for (char32_t c : e.sequence) put16(out, c);
      }
    }
    put16(out, 0xFFFF);
  }
  return out;
}

Bytes psf2(bool with_table, std::uint32_t width = 8) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  put32(out, 0);                   // version
  put32(out, 32);                  // header size
  put32(out, with_table ? 1 : 0);  // flags
  put32(out, kGlyphs);
  put32(out, 8);  // bytes a glyph
  put32(out, 8);  // height
  put32(out, width);
  for (int g = 0; g < kGlyphs; ++g) out.insert(out.end(), 8, static_cast<std::uint8_t>(g));
  if (!with_table) return out;
  for (int g = 0; g < kGlyphs; ++g) {
    for (const Entry& e : kTable) {
      if (e.glyph != g) continue;
      for (char32_t c : e.characters) put_utf8(out, c);
      if (!e.sequence.empty()) {
        out.push_back(0xFE);
        for (char32_t c : e.sequence) put_utf8(out, c);
      }
    }
    out.push_back(0xFF);
  }
  return out;
}

// A scratch directory for one test's files, removed with it.
struct ScratchDir {
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) /
      ("font8x8_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  ScratchDir() { std::filesystem::create_directories(dir); }
  ~ScratchDir() { std::filesystem::remove_all(dir); }

  std::string write(const std::string& name, const Bytes& bytes, bool gzipped) const {
    const std::string path = (dir / name).string();
    if (gzipped) {
      gzFile file = gzopen(path.c_str(), "wb");
      EXPECT_NE(file, nullptr);
      EXPECT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
      EXPECT_EQ(gzclose(file), Z_OK);
    } else {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return path;
  }
};

TEST(Font8x8, UnicodeTableMapsCp437CodesToGlyphs) {
  const ScratchDir scratch;
  const struct {
    const char* name;
    Bytes bytes;
    bool gzipped;
  } kFonts[] = {
      {"v1.psf.gz", psf1(true), true},
      {"v1.psf", psf1(true), false},
      {"v2.psf.gz", psf2(true), true},
  };
  const struct {
    std::uint8_t cp437;
    int glyph;
  } kCodes[] = {
      {0x84, 10},  // CP437 84h is U+00E4, a with diaeresis
      {0xDB, 20},  // DBh is U+2588, the full block
      {'A', 30},   // not glyph 5, whose 'A' is only part of a sequence
      {'B', 63},   // not in the table: '?'
      {0xE0, 63},  // alpha, U+03B1, not in the table either
  };
  for (const auto& f : kFonts) {
    SCOPED_TRACE(f.name);
    const Font8x8 font = Font8x8::load(scratch.write(f.name, f.bytes, f.gzipped));
    for (const auto& c : kCodes) {
      SCOPED_TRACE(int{c.cp437});
      EXPECT_EQ(font.glyph(c.cp437), marked(c.glyph));
    }
  }
}

TEST(Font8x8, WithoutTableGlyphsAreInLatin1Order) {
  const ScratchDir scratch;
  for (const Bytes& bytes : {psf1(false), psf2(false)}) {
    const Font8x8 font = Font8x8::load(scratch.write("plain.psf.gz", bytes, true));
    EXPECT_EQ(font.glyph('A'), marked('A'));
    EXPECT_EQ(font.glyph(0x84), marked(0xE4));  // a with diaeresis is Latin-1 E4h
    EXPECT_EQ(font.glyph(0xE1), marked(0xDF));  // sharp s: CP437 E1h, Latin-1 DFh
    EXPECT_EQ(font.glyph(0xDB), marked('?'));   // the full block has no Latin-1 position
  }
}

TEST(Font8x8, FaultsNameTheFileAndTheFault) {
  const ScratchDir scratch;
  Bytes truncated = psf1(false);
  truncated.resize(1000);
  const struct {
    const char* name;
    Bytes bytes;
    const char* fault;
  } kCases[] = {
      {"text.psf", {'h', 'e', 'l', 'l', 'o'}, "not a PSF1 or PSF2 font"},
      {"empty.psf", {}, "not a PSF1 or PSF2 font"},
      {"short.psf", truncated, "truncated"},
      {"tall.psf", psf1(false, 16), "8x16"},
      {"wide.psf", psf2(false, 9), "9x8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch.write(c.name, c.bytes, true);
    try {
      Font8x8::load(path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
  const std::string missing = (scratch.dir / "missing.psf.gz").string();
  EXPECT_THROW(
      {
        try {
          Font8x8::load(missing);
        } catch (const Error& e) {
          EXPECT_NE(std::string(e.what()).find(missing + ": cannot open"), std::string::npos) << e.what();
          throw;
        }
      },
      Error);
}

TEST(Font8x8, ReadsDebiansLat1Font) {
  // console-data's lat1-08: the block elements have shapes that follow
  // from their definitions; alpha is missing from the font.
  const Font8x8 font = Font8x8::load(Font8x8::kDefaultPath);
  const Font8x8::Glyph full = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const Font8x8::Glyph lower_half = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  const Font8x8::Glyph left_half = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  EXPECT_EQ(font.glyph(0xDB), full);
  EXPECT_EQ(font.glyph(0xDC), lower_half);
  EXPECT_EQ(font.glyph(0xDD), left_half);
  EXPECT_EQ(font.glyph(' '), Font8x8::Glyph{});
  EXPECT_NE(font.glyph('?'), Font8x8::Glyph{});
  EXPECT_EQ(font.glyph(0xE0), font.glyph('?'));
  EXPECT_NE(font.glyph(0x84), font.glyph('a'));
  EXPECT_NE(font.glyph(0x84), font.glyph('?'));
}

}  // namespace
}  // namespace labpc
