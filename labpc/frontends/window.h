#pragma once

// The graphics screen in a window on the host's display, and the keys
// pressed in it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "labpc/graphics/framebuffer.h"
#include "labpc/graphics/palette.h"

namespace labpc {

// A key as the PC's BIOS reports it: the character code (0 for keys that
// have none, such as the arrows and function keys) and the scan code of
// scan code set 1.
struct PcKey {
  std::uint8_t character = 0;
  std::uint8_t scan_code = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool caps_lock = false;
};

// The PC key for a host key given by its USB HID keyboard usage (SDL's
// scan codes are these usages). The BIOS knows the US layout only, so the
// character follows the key's position, not the host's layout; the keypad
// counts as if Num Lock were on. Nothing for keys the PC keyboard lacks.
std::optional<PcKey> pc_key(int usb_usage, KeyModifiers modifiers);

class Window {
 public:
  using KeyCallback = std::function<void(std::uint8_t character, std::uint8_t scan_code)>;

  // Whether a real display can be opened: SDL's video starts with a driver
  // that shows something (not its offscreen or dummy driver). Never fails;
  // without a display the answer is false.
  static bool display_available();

  // Opens a resizable window, initially width x height. Throws labpc::Error
  // when no window can be had.
  Window(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame, scaled to fit the window, its proportions kept.
  void present(const Framebuffer& frame, const Palette& palette);

  // Handles the events waiting, reporting each key press (and each
  // auto-repeat, as the keyboard's typematic would). Returns false once the
  // user has closed the window.
  bool poll(const KeyCallback& on_key);

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
};

}  // namespace labpc
