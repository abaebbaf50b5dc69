/*
 * Turns a console font file into 256 glyphs that a code page 437 byte can index directly.
 * Font8x8::load drives the work: read_file unpacks the whole file into memory, the leading bytes
 * select parse_psf1 or parse_psf2, and either one returns a Parsed with the glyphs in file order
 * and, where the file has one, a map from character to glyph. load then goes from each code
 * through kCp437 to a character, and from there to a glyph. Faults in the file end in fail, which
 * throws, so no half-read font is returned.
 */
#include "labpc/graphics/font8x8.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <zlib.h>

#include "labpc/core/error.h"

namespace labpc {

namespace {

// Code page 437 as the IBM PC's character generator draws it, the control
// range as its graphic symbols.
constexpr std::array<char16_t, 256> kCp437 = [] {
  std::array<char16_t, 256> map{};
  constexpr char16_t kLow[32] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
  };
  constexpr char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
  };
  // The four fills cover 32 + 95 + 1 + 128 = 256 entries. kHigh starts at code 128, so its third
  // entry, 0x00E9, lands at code 130 (0x82).
  for (int i = 0; i < 32; ++i) map[i] = kLow[i];
  for (int i = 32; i < 127; ++i) map[i] = static_cast<char16_t>(i);
  map[127] = 0x2302;
  for (int i = 0; i < 128; ++i) map[128 + i] = kHigh[i];
  return map;
}();

// PSF1: 2 magic bytes, mode, glyph height; glyphs 8 wide, one byte a row.
constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTab = 0x02;
constexpr std::uint8_t kPsf1ModeSeq = 0x04;
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr char16_t kPsf1Separator = 0xFFFF;  // ends one glyph's characters
constexpr char16_t kPsf1StartSeq = 0xFFFE;   // combining sequences follow

// PSF2: magic, then little-endian words version, header size, flags,
// glyph count, bytes a glyph, height, width.
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf2HeaderSize = 32;
constexpr std::uint32_t kPsf2HasUnicodeTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2StartSeq = 0xFE;

// Console fonts are a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr int kGlyphHeight = 8;
constexpr int kGlyphMaxWidth = 8;

// An absent map means the file has no table, and load then goes by glyph position. An empty map
// means a table that names nothing, so lookups in it miss.
struct Parsed {
  std::vector<Font8x8::Glyph> glyphs;
  std::optional<std::map<char32_t, std::size_t>> unicode;  // first glyph for each character
};

[[noreturn]] void fail(const std::string& path, const std::string& fault) {
  throw Error("font " + path + ": " + fault);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  // gzopen reads a plain file as it is, so an unpacked font works too.
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  // errno was cleared before the call, so a 0 here means gzopen set no system error, which is
  // reported as lack of memory.
  if (file == nullptr) fail(path, std::string("cannot open: ") + std::strerror(errno != 0 ? errno : ENOMEM));
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[4096];
  for (;;) {
    const int got = gzread(file, chunk, sizeof chunk);
    if (got < 0) {
      int code = 0;
      // The message is copied because gzclose frees the state that holds it.
      const std::string why = gzerror(file, &code);
      gzclose(file);
      fail(path, "cannot read: " + why);
    }
    if (got == 0) break;
    data.insert(data.end(), chunk, chunk + got);
    // The limit applies to the unpacked bytes and is tested after each chunk, so data never grows
    // more than 4096 bytes past it.
    if (data.size() > kMaxFileSize) {
      gzclose(file);
      fail(path, "too large for a console font");
    }
  }
  // A gzip stream that is cut short can end the loop with an ordinary 0 from gzread; gzclose is
  // what reports it.
  if (gzclose(file) != Z_OK) fail(path, "cannot read: damaged compressed data");
  return data;
}

// The caller makes sure that four bytes exist from at on. Bytes 00 02 00 00 give 512. The casts
// come before the shifts because a byte would otherwise be promoted to a signed int.
std::uint32_t le32(const std::vector<std::uint8_t>& data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Narrower glyphs pass because a row still fits one byte; the height must be exact because a Glyph
// has eight rows.
void check_size(const std::string& path, std::uint32_t width, std::uint32_t height) {
  if (height != kGlyphHeight || width == 0 || width > kGlyphMaxWidth) {
    fail(path, "glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels, an 8x8 font is needed");
  }
}

// The copy takes 8 bytes whatever glyph_bytes says, so both parsers make sure beforehand that it
// is 8. A PSF1 file with 256 glyphs needs at least 4 + 256 * 8 = 2052 bytes.
std::vector<Font8x8::Glyph> read_glyphs(const std::string& path, const std::vector<std::uint8_t>& data,
                                        std::size_t offset, std::size_t count, std::size_t glyph_bytes) {
  if (count == 0) fail(path, "has no glyphs");
  if (offset + count * glyph_bytes > data.size())
    fail(path, "truncated: the glyphs run past the end of the file");
  std::vector<Font8x8::Glyph> glyphs(count);
  for (std::size_t g = 0; g < count; ++g) {
    std::memcpy(glyphs[g].data(), &data[offset + g * glyph_bytes], kGlyphHeight);
  }
  return glyphs;
}

Parsed parse_psf1(const std::string& path, const std::vector<std::uint8_t>& data) {
  if (data.size() < kPsf1HeaderSize) fail(path, "truncated: the header is incomplete");
  const std::uint8_t mode = data[2];
  check_size(path, 8, data[3]);
  const std::size_t count = (mode & kPsf1Mode512) != 0 ? 512 : 256;
  Parsed parsed;
  parsed.glyphs = read_glyphs(path, data, kPsf1HeaderSize, count, data[3]);
  if ((mode & (kPsf1ModeHasTab | kPsf1ModeSeq)) == 0) return parsed;

  // One entry per glyph: its characters as 16-bit words, then, after a
  // StartSeq, sequences we have no use for, then the separator.
  auto& table = parsed.unicode.emplace();
  std::size_t at = kPsf1HeaderSize + count * data[3];
  bool in_sequences = false;
  // Ends after the last glyph's separator or when no whole word is left. A table cut short is no
  // error: the remaining glyphs just get no characters.
  for (std::size_t g = 0; g < count && at + 1 < data.size(); at += 2) {
    const auto u = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (u == kPsf1Separator) {
      ++g;
      in_sequences = false;
    } else if (u == kPsf1StartSeq) {
      in_sequences = true;
    } else if (!in_sequences) {
      // emplace leaves an existing entry alone, so the earliest glyph listed for a character wins.
      table.emplace(u, g);
    }
  }
  return parsed;
}

// One UTF-8 character at data[at]; nothing for a malformed one, which is
// then skipped byte by byte.
std::optional<char32_t> utf8(const std::vector<std::uint8_t>& data, std::size_t& at) {
  // The lead byte is consumed before any check, so each call advances and the caller's loop must
  // end.
  const std::uint8_t lead = data[at++];
  int more = 0;
  char32_t c = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    c = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    c = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    c = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  for (; more > 0; --more) {
    // The offending byte stays unread, so a separator after a broken character still closes its
    // glyph's entry. For C3 A9, c starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
    if (at >= data.size() || (data[at] & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (data[at++] & 0x3Fu);
  }
  return c;
}

Parsed parse_psf2(const std::string& path, const std::vector<std::uint8_t>& data) {
  if (data.size() < kPsf2HeaderSize) fail(path, "truncated: the header is incomplete");
  const std::uint32_t header_size = le32(data, 8);
  const std::uint32_t flags = le32(data, 12);
  const std::uint32_t count = le32(data, 16);
  const std::uint32_t glyph_bytes = le32(data, 20);
  const std::uint32_t height = le32(data, 24);
  const std::uint32_t width = le32(data, 28);
  check_size(path, width, height);
  if (glyph_bytes != height)
    fail(path, "glyph size " + std::to_string(glyph_bytes) + " does not match 8 rows");
  if (header_size < kPsf2HeaderSize || header_size > data.size()) fail(path, "truncated: bad header size");
  // Bounding count first keeps count * glyph_bytes small: at most 2^20 * 8, which cannot overflow
  // in read_glyphs.
  if (count > data.size()) fail(path, "truncated: the glyphs run past the end of the file");
  Parsed parsed;
  parsed.glyphs = read_glyphs(path, data, header_size, count, glyph_bytes);
  if ((flags & kPsf2HasUnicodeTable) == 0) return parsed;

  auto& table = parsed.unicode.emplace();
  std::size_t at = header_size + std::size_t{count} * glyph_bytes;
  bool in_sequences = false;
  // There is no step in the loop header because each branch moves at itself; utf8 runs inside
  // sequences too, to skip their characters.
  for (std::size_t g = 0; g < count && at < data.size();) {
    // Bytes FF and FE never occur in UTF-8, so testing for them before decoding cannot split a
    // character.
    if (data[at] == kPsf2Separator) {
      ++at;
      ++g;
      in_sequences = false;
    } else if (data[at] == kPsf2StartSeq) {
      ++at;
      in_sequences = true;
    } else if (const auto c = utf8(data, at); c && !in_sequences) {
      table.emplace(*c, g);
    }
  }
  return parsed;
}

}  // namespace

char32_t Font8x8::unicode(std::uint8_t cp437) { return kCp437[cp437]; }

Font8x8 Font8x8::load(const std::string& path) {
  const std::vector<std::uint8_t> data = read_file(path);
  Parsed parsed;
  if (data.size() >= 2 && std::memcmp(data.data(), kPsf1Magic, 2) == 0) {
    parsed = parse_psf1(path, data);
  } else if (data.size() >= 4 && std::memcmp(data.data(), kPsf2Magic, 4) == 0) {
    parsed = parse_psf2(path, data);
  } else {
    fail(path, "not a PSF1 or PSF2 font");
  }

  const auto find = [&parsed](char32_t c) -> std::optional<std::size_t> {
    if (parsed.unicode) {
      const auto it = parsed.unicode->find(c);
      if (it != parsed.unicode->end()) return it->second;
      return std::nullopt;
    }
    // Position equals character here: code 0x82 is U+00E9 and takes glyph 233, while code 0xB0 is
    // U+2591, above 255, and falls back to the question mark.
    if (c < 256 && c < parsed.glyphs.size()) return c;
    return std::nullopt;
  };
  const std::optional<std::size_t> question_mark = find(U'?');

  // Zeroed, so a code stays blank when the font has neither its character nor a question mark.
  std::array<Glyph, 256> glyphs{};
  for (std::size_t code = 0; code < glyphs.size(); ++code) {
    const std::optional<std::size_t> g = find(kCp437[code]);
    if (g) {
      glyphs[code] = parsed.glyphs[*g];
    } else if (question_mark) {
      glyphs[code] = parsed.glyphs[*question_mark];
    }
  }
  return Font8x8(glyphs);
}

}  // namespace labpc
