/*
 * Shows the PC's screen in an SDL window and turns host key presses into PC keys. present() looks
 * up each pixel's colour in the palette and hands the picture to SDL as one texture, which SDL
 * scales to the window. poll() empties the event queue, passes key presses through pc_key() to the
 * caller's callback and reports whether the window is still open. The SDL objects live in one
 * struct whose destructor releases them.
 */
#include "labpc/frontends/window.h"

#include <array>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "labpc/core/error.h"

namespace labpc {

namespace {

struct KeyEntry {
  std::uint8_t scan_code = 0;  // 0: no such key on the PC
  char normal = 0;
  char shifted = 0;
};

// USB HID keyboard usages 0x00..0x63 to scan code set 1 and the US
// layout's characters, unshifted and shifted.
constexpr std::array<KeyEntry, 0x64> kKeys = [] {
  // Entries not filled in below keep scan code 0, which pc_key() reports as no key; 0x32 is one of
  // them.
  std::array<KeyEntry, 0x64> keys{};
  // Letters a..z are usages 0x04..0x1D.
  constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                         0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                         0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    keys[0x04 + i] = {kLetters[i], static_cast<char>('a' + i), static_cast<char>('A' + i)};
  }
  // The digit row 1..9, 0 is usages 0x1E..0x27, scan codes 0x02..0x0B.
  constexpr char kDigitShifted[10] = {'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};
  for (int i = 0; i < 10; ++i) {
    // For i = 0 this is usage 0x1E, scan code 0x02, '1' and '!'; for i = 9 it is usage 0x27, scan
    // code 0x0B, '0' and ')'.
    keys[0x1E + i] = {static_cast<std::uint8_t>(0x02 + i), static_cast<char>(i == 9 ? '0' : '1' + i),
                      kDigitShifted[i]};
  }
  keys[0x28] = {0x1C, '\r', '\r'};  // Enter
  keys[0x29] = {0x01, 0x1B, 0x1B};  // Escape
  keys[0x2A] = {0x0E, '\b', '\b'};  // Backspace
  keys[0x2B] = {0x0F, '\t', 0};     // Tab; Shift-Tab has no character
  keys[0x2C] = {0x39, ' ', ' '};
  keys[0x2D] = {0x0C, '-', '_'};
  keys[0x2E] = {0x0D, '=', '+'};
  keys[0x2F] = {0x1A, '[', '{'};
  keys[0x30] = {0x1B, ']', '}'};
  keys[0x31] = {0x2B, '\\', '|'};
  keys[0x33] = {0x27, ';', ':'};
  keys[0x34] = {0x28, '\'', '"'};
  keys[0x35] = {0x29, '`', '~'};
  keys[0x36] = {0x33, ',', '<'};
  keys[0x37] = {0x34, '.', '>'};
  keys[0x38] = {0x35, '/', '?'};
  // F1..F10 are usages 0x3A..0x43, scan codes 0x3B..0x44; F11, F12 sit apart.
  for (int i = 0; i < 10; ++i) keys[0x3A + i] = {static_cast<std::uint8_t>(0x3B + i), 0, 0};
  keys[0x44] = {0x57, 0, 0};
  keys[0x45] = {0x58, 0, 0};
  keys[0x49] = {0x52, 0, 0};  // Insert
  keys[0x4A] = {0x47, 0, 0};  // Home
  keys[0x4B] = {0x49, 0, 0};  // Page Up
  keys[0x4C] = {0x53, 0, 0};  // Delete
  keys[0x4D] = {0x4F, 0, 0};  // End
  keys[0x4E] = {0x51, 0, 0};  // Page Down
  keys[0x4F] = {0x4D, 0, 0};  // Right
  keys[0x50] = {0x4B, 0, 0};  // Left
  keys[0x51] = {0x50, 0, 0};  // Down
  keys[0x52] = {0x48, 0, 0};  // Up
  keys[0x54] = {0x35, '/', '/'};
  keys[0x55] = {0x37, '*', '*'};
  keys[0x56] = {0x4A, '-', '-'};
  keys[0x57] = {0x4E, '+', '+'};
  keys[0x58] = {0x1C, '\r', '\r'};
  // Keypad 1..9, 0, '.' are usages 0x59..0x63.
  constexpr std::uint8_t kKeypad[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
  for (int i = 0; i < 11; ++i) {
    const char c = i == 10 ? '.' : static_cast<char>(i == 9 ? '0' : '1' + i);
    // Keypad keys give their digit whatever Num Lock says. They share scan codes with the cursor
    // keys above, so only the character tells them apart: keypad 6 is 0x4D with '6', Right is 0x4D
    // with 0.
    keys[0x59 + i] = {kKeypad[i], c, c};
  }
  return keys;
}();

constexpr int kFirstLetterUsage = 0x04;
constexpr int kLastLetterUsage = 0x1D;

}  // namespace

std::optional<PcKey> pc_key(int usb_usage, KeyModifiers modifiers) {
  // SDL scancodes follow the USB usages, so the event's scancode can index the table. Keys past
  // its end, such as Shift and Ctrl themselves at 0xE0 and up, give no PC key.
  if (usb_usage < 0 || usb_usage >= static_cast<int>(kKeys.size())) return std::nullopt;
  const KeyEntry& key = kKeys[static_cast<std::size_t>(usb_usage)];
  if (key.scan_code == 0) return std::nullopt;
  const bool letter = usb_usage >= kFirstLetterUsage && usb_usage <= kLastLetterUsage;
  // Ctrl is tested first, so Shift and Caps Lock make no difference with it. Ctrl-C is usage 0x06,
  // which gives 0x06 - 0x04 + 1 = 3 with scan code 0x2E.
  if (modifiers.ctrl) {
    // Ctrl with a letter gives the control codes 01h..1Ah; other keys keep
    // only their scan code.
    const auto code = letter ? static_cast<std::uint8_t>(usb_usage - kFirstLetterUsage + 1) : std::uint8_t{0};
    return PcKey{code, key.scan_code};
  }
  // Caps Lock shifts the letters only, and Shift undoes it.
  const bool shifted = letter ? modifiers.shift != modifiers.caps_lock : modifiers.shift;
  // With Caps Lock on, 'a' becomes 'A' and Shift brings back 'a', while '1' stays '1' until Shift
  // makes it '!'.
  return PcKey{static_cast<std::uint8_t>(shifted ? key.shifted : key.normal), key.scan_code};
}

// Create this only after the video subsystem has started: the destructor gives back that one
// start. Members may still be null when it runs, as when the window opened but the renderer did
// not.
struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0;
  int texture_height = 0;
  std::vector<std::uint32_t> argb;
  bool closed = false;

  ~Sdl() {
    // Released in the reverse order of creation, since the texture belongs to the renderer and the
    // renderer to the window.
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

bool Window::display_available() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL may settle for a driver that draws nowhere; that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
                    std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "evdev") != 0;
  // SDL counts the starts of a subsystem, so this undoes only the one above and leaves an open
  // window's display running. The driver name is not used after it.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

Window::Window(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Error(std::string("window: cannot start the display: ") + SDL_GetError());
  }
  // From here on a throw in the constructor still cleans up, because the finished member sdl_ is
  // destroyed with whatever it holds so far.
  sdl_ = std::make_unique<Sdl>();
  // Nearest-neighbour scaling keeps the pixels of the 8x8 text sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  sdl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, SDL_WINDOW_RESIZABLE);
  if (sdl_->window == nullptr) throw Error(std::string("window: cannot open: ") + SDL_GetError());
  sdl_->renderer = SDL_CreateRenderer(sdl_->window, -1, 0);
  if (sdl_->renderer == nullptr) throw Error(std::string("window: cannot draw: ") + SDL_GetError());
}

Window::~Window() = default;

void Window::present(const Framebuffer& frame, const Palette& palette) {
  Sdl& sdl = *sdl_;
  // The texture is kept between frames and made anew only when the frame size changes, for example
  // on a switch of graphics mode. An empty frame leaves no texture, and the window is then just
  // cleared to black.
  if (frame.width() != sdl.texture_width || frame.height() != sdl.texture_height) {
    if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
    sdl.texture = nullptr;
    sdl.texture_width = frame.width();
    sdl.texture_height = frame.height();
    if (frame.width() > 0 && frame.height() > 0) {
      sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width(), frame.height());
      if (sdl.texture == nullptr)
        throw Error(std::string("window: cannot make a texture: ") + SDL_GetError());
      // A logical size makes SDL scale to fit and letterbox the rest.
      SDL_RenderSetLogicalSize(sdl.renderer, frame.width(), frame.height());
    }
  }

  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  // The whole target is cleared each time, so the bars beside a letterboxed picture stay black.
  SDL_RenderClear(sdl.renderer);
  if (sdl.texture != nullptr) {
    // The palette is converted once per frame, so each pixel costs only a table lookup. It is read
    // afresh on each call, so a palette change shows even when the pixels are the same.
    std::array<std::uint32_t, 256> argb_of{};
    for (std::size_t i = 0; i < argb_of.size(); ++i) {
      const Rgb rgb = palette.entries()[i];
      // Opaque alpha on top, then red, green and blue: AAh, 55h, 00h becomes 0xFFAA5500.
      argb_of[i] = 0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 | rgb.b;
    }
    const auto pixels = frame.pixels();
    sdl.argb.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) sdl.argb[i] = argb_of[pixels[i]];
    // The last argument is the length of a row in bytes, four for each pixel.
    SDL_UpdateTexture(sdl.texture, nullptr, sdl.argb.data(), frame.width() * 4);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  }
  SDL_RenderPresent(sdl.renderer);
}

bool Window::poll(const KeyCallback& on_key) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      // The flag is never reset, so later calls keep returning false. Events queued behind the
      // quit are still handled in this call.
      sdl_->closed = true;
    } else if (event.type == SDL_KEYDOWN) {
      const Uint16 mod = event.key.keysym.mod;
      const KeyModifiers modifiers{.shift = (mod & KMOD_SHIFT) != 0,
                                   .ctrl = (mod & KMOD_CTRL) != 0,
                                   .caps_lock = (mod & KMOD_CAPS) != 0};
      // Repeats of a held key arrive as SDL_KEYDOWN too and are passed on like first presses. An
      // empty callback is allowed: the keys are then dropped, but the queue is still drained.
      if (const auto key = pc_key(event.key.keysym.scancode, modifiers); key && on_key) {
        on_key(key->character, key->scan_code);
      }
    }
  }
  return !sdl_->closed;
}

}  // namespace labpc
