#pragma once

// The 8x8 character set of the graphics screen, indexed by code page 437
// byte, as the PC's ROM font is. The glyph shapes are read at run time from
// a PSF console font (PSF1 or PSF2, gzipped or plain); none are kept in the
// source tree.

#include <array>
#include <cstdint>
#include <string>

namespace labpc {

class Font8x8 {
 public:
  // Debian's console-data: IBM PC glyph shapes, Latin-1 order, with a
  // Unicode table.
  static constexpr const char* kDefaultPath = "/usr/share/consolefonts/lat1-08.psf.gz";

  // Row 0 is the top; in each row bit 7 is the leftmost pixel.
  using Glyph = std::array<std::uint8_t, 8>;

  // Reads a font 8 pixels high and at most 8 wide. A CP437 code is mapped
  // to the glyph the font's Unicode table gives its character; a font
  // without a table is taken to be in Latin-1 order. A character the font
  // lacks is drawn as '?'. Throws labpc::Error naming the file and the
  // fault when the font cannot be read or is not such a font.
  static Font8x8 load(const std::string& path = kDefaultPath);

  // Glyphs already in CP437 order.
  explicit Font8x8(const std::array<Glyph, 256>& glyphs) : glyphs_(glyphs) {}

  const Glyph& glyph(std::uint8_t cp437) const { return glyphs_[cp437]; }

  // The Unicode character a CP437 code stands for, as the PC shows it;
  // 0x00 is shown blank, so it counts as a space.
  static char32_t unicode(std::uint8_t cp437);

 private:
  std::array<Glyph, 256> glyphs_;
};

}  // namespace labpc
