/*
 * Turns code page 437 bytes into UTF-8 by table lookup, with one table for 0x20 to 0x7F and one
 * for 0x80 and up. The whole-text conversion uses the single-byte one for each glyph but deals
 * with control codes itself.
 */
#include "labpc/console/cp437.h"

namespace labpc {

namespace {

// Code page 437 as the PC's screen shows it, for the bytes above 0x7F.
constexpr const char* kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

}  // namespace

const char* cp437_to_utf8(std::uint8_t byte) {
  static constexpr const char* kAscii[] = {
      " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3",
      "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G",
      "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",
      "\\", "]", "^", "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂"};
  // Each table is indexed from its first byte, so the higher range must be tested first: 0x80 is
  // entry 0 of the high table, and 0x41 is entry 0x21 of the other, "A".
  if (byte >= 0x80) return kCp437High[byte - 0x80];
  if (byte >= 0x20) return kAscii[byte - 0x20];
  return " ";
}

std::string cp437_text_to_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below as
    // control codes without this cast.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20) out.push_back(c);
    else out.append(cp437_to_utf8(byte));
  }
  return out;
}

}  // namespace labpc
