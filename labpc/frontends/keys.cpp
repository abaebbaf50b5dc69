/*
 * Parses key text into a list of items, each a keystroke or a pause, and types such a list on the
 * simulated keyboard. parse_keys walks the text once, handing names in braces to named_item; a
 * problem ends the parse with an Error that quotes the text and gives the position, counted from
 * 1. type_keys then needs no knowledge of the notation.
 */
#include "labpc/frontends/keys.h"

#include <cctype>

#include "labpc/core/error.h"
#include "labpc/frontends/scenario.h"

namespace labpc {

namespace {

[[noreturn]] void bad(std::string_view text, std::size_t at, const std::string& problem) {
  throw Error("keys \"" + std::string(text) + "\", at " + std::to_string(at + 1) + ": " + problem);
}

KeyItem named_item(std::string_view text, std::size_t at, const std::string& name) {
  if (name.rfind("WAIT", 0) == 0) {
    // The name has been raised to upper case; the time's unit is lower case.
    std::string time = name.substr(4);
    for (auto& ch : time) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto wait = parse_time_ns(time);
    // Zero is refused because wait_ns == 0 marks an item as a key, so type_keys would type an
    // empty keystroke instead of pausing.
    if (!wait || *wait == 0) bad(text, at, "{" + name + "}: WAIT needs a time, e.g. {WAIT 500 ms}");
    return KeyItem{{}, *wait};
  }
  if (name.size() == 6 && name.rfind("CTRL-", 0) == 0 && name[5] >= 'A' && name[5] <= 'Z') {
    // Control codes follow the alphabet from 1: CTRL-C gives 'C' - 'A' + 1 = 3.
    return KeyItem{*keystroke_for(static_cast<std::uint8_t>(name[5] - 'A' + 1)), 0};
  }
  const auto key = keystroke_named(name.c_str());
  if (!key) bad(text, at, "unknown key {" + name + "}");
  return KeyItem{*key, 0};
}

}  // namespace

std::vector<KeyItem> parse_keys(std::string_view text) {
  std::vector<KeyItem> items;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::optional<Keystroke> key;
    if (c == '\\') {
      if (i + 1 == text.size()) bad(text, i, "a lone \\ at the end");
      const char e = text[++i];
      switch (e) {
        case 'e':
          key = keystroke_for(0x1B);
          break;
        case 'n':
        case 'r':
          key = keystroke_for(0x0D);
          break;
        case 't':
          key = keystroke_for(0x09);
          break;
        case 'b':
          key = keystroke_for(0x08);
          break;
        case '\\':
          key = keystroke_for('\\');
          break;
        case '{':
          key = keystroke_for('{');
          break;
        default:
          // i already stands on the character after the backslash, so i - 1 reports the backslash
          // itself.
          bad(text, i - 1, std::string("unknown escape \\") + e);
      }
    } else if (c == '{') {
      const std::size_t end = text.find('}', i);
      if (end == std::string_view::npos) bad(text, i, "{ without }");
      std::string name(text.substr(i + 1, end - i - 1));
      for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      items.push_back(named_item(text, i, name));
      // Continues after the closing brace, as the loop's ++i steps over it.
      i = end;
      continue;
    } else {
      key = keystroke_for(static_cast<std::uint8_t>(c));
      if (!key) bad(text, i, "no key types this character (use \\e, \\n or {NAME})");
    }
    items.push_back(KeyItem{*key, 0});
  }
  return items;
}

void type_keys(Keyboard& keyboard, std::int64_t at_ns, const std::vector<KeyItem>& keys,
               std::int64_t hold_ns) {
  std::int64_t t = at_ns;
  for (const auto& item : keys) {
    if (item.wait_ns != 0) {
      // t stays the same from key to key, so a pause has to count from when the keyboard is free,
      // not from t.
      t = keyboard.free_from_ns() + item.wait_ns;
      continue;
    }
    Keystroke key = item.key;
    // A hold time of 0 keeps the keystroke's own.
    if (hold_ns > 0) key.hold_ns = hold_ns;
    keyboard.type(t, key);
  }
}

}  // namespace labpc
