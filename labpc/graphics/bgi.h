#pragma once

// The PC's graphics: a VGA adapter as the BGI driver presents it to a
// program. The calls in platform/graphics.h forward here.
//
// Modelled: initgraph's detection, driver file and mode checks with BGI's
// error codes; the drawing colour and background colour; lines and 8x8
// text, all clipped to the screen; cleardevice; closegraph.
// Not modelled: viewports, line styles, fill, text styles and justification,
// the current position, and setbkcolor's recolouring of pixels already
// drawn (on the real adapter it reprograms palette entry 0; here it only
// sets the colour cleardevice fills with).
//
// Before a successful initgraph, and after closegraph, every call is
// ignored as BGI ignores it, and graphresult then reports grNoInitGraph;
// getmaxx and getmaxy give 0.
//
// Every call the program makes, successful or not, is written to the draw
// log as one line (see set_draw_log). The queries getmaxx, getmaxy,
// graphresult and grapherrormsg change nothing on screen and are not logged.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "labpc/graphics/font8x8.h"
#include "labpc/graphics/framebuffer.h"
#include "labpc/graphics/palette.h"
#include "platform/graphics.h"

namespace labpc {

struct BgiConfig {
  // The screen initgraph opens. Refused with grInvalidMode unless the width
  // is within kMinWidth..kMaxWidth and the height within
  // kMinHeight..kMaxHeight.
  int width = Framebuffer::kDefaultWidth;
  int height = Framebuffer::kDefaultHeight;
  // Whether the PC has somewhere to show graphics: a window, PNG frames or
  // any other frame observer. Without one initgraph reports grNotDetected,
  // as it does on a PC without a graphics adapter.
  bool display_available = true;
  // Whether the driver file (EGAVGA.BGI) is found at pathtodriver. Without
  // it initgraph reports grFileNotFound.
  bool driver_file_present = true;
};

class Bgi {
 public:
  // The smallest screen is the 320x200 of the PC's lowest graphics modes;
  // 2048 bounds the memory a misconfigured size can take.
  static constexpr int kMinWidth = 320;
  static constexpr int kMaxWidth = 2048;
  static constexpr int kMinHeight = 200;
  static constexpr int kMaxHeight = 2048;
  // The colour initgraph selects: the palette's white.
  static constexpr int kInitialColour = 63;

  // One line of the draw log, without its line end.
  using LogSink = std::function<void(std::string_view line)>;
  using FrameObserver = std::function<void(const Framebuffer& frame, const Palette& palette)>;

  struct State {
    bool open = false;
    int colour = kInitialColour;
    int background = 0;
    int result = grOk;  // what graphresult will return
  };

  Bgi(BgiConfig config, Font8x8 font);
  // The font is loaded at the first initgraph that opens the screen, so a
  // PC whose program never draws needs no font file. What load_font throws
  // reaches the caller of that initgraph, with graphics still closed.
  Bgi(BgiConfig config, std::function<Font8x8()> load_font);

  // The program's calls. Log lines, with the arguments as given:
  //   initgraph DRIVER MODE       (the values *graphdriver and *graphmode
  //                                held on entry; a null pointer reads 0)
  //   setbkcolor C    setcolor C    line X1 Y1 X2 Y2
  //   outtextxy X Y TEXT          (TEXT byte for byte, nothing escaped)
  //   cleardevice    closegraph
  void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
  int graphresult();
  static const char* grapherrormsg(int errorcode);
  void setbkcolor(int colour);
  int getmaxx();
  int getmaxy();
  void setcolor(int colour);
  void line(int x1, int y1, int x2, int y2);
  void outtextxy(int x, int y, const char* text);
  void cleardevice();
  void closegraph();

  void set_draw_log(LogSink sink) { log_ = std::move(sink); }
  void set_frame_observer(FrameObserver observer) { observer_ = std::move(observer); }

  // Hands the screen to the frame observer, while graphics mode is open.
  // When frames are taken is the front end's choice.
  void take_frame();

  // The screen: empty until the first successful initgraph, and left as it
  // was by closegraph.
  const Framebuffer& framebuffer() const { return framebuffer_; }
  const Palette& palette() const { return palette_; }
  State snapshot() const { return state_; }

 private:
  bool drawing_allowed();
  void log(std::string_view line);
  void plot_glyph(std::int64_t x, std::int64_t y, const Font8x8::Glyph& glyph, std::uint8_t colour);

  BgiConfig config_;
  std::optional<Font8x8> font_;
  std::function<Font8x8()> load_font_;
  Palette palette_;
  Framebuffer framebuffer_{0, 0};
  State state_;
  LogSink log_;
  FrameObserver observer_;
};

}  // namespace labpc
