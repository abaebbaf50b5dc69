#pragma once

// BGI-style graphics, the subset the waveform station draws with. The
// names, driver numbers and error codes are the traditional BGI ones, kept
// so the program reads like the BGI code it is; the texts behind
// grapherrormsg are our own.
//
// Colours are numbers into the EGA 64-colour palette (0 = black, 2 = green,
// 63 = white). Coordinates start at the top left; everything drawn is
// clipped to the screen. Until initgraph succeeds, and after closegraph,
// drawing calls do nothing and graphresult reports grNoInitGraph.

namespace labpc {

// Drivers and modes for initgraph. DETECT picks the PC's adapter and its
// best mode; this PC has a VGA adapter with one mode, VGAHI.
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 2;

// Error codes, as graphresult returns them.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grInvalidMode = -10;

// Switches to graphics mode. With *graphdriver == DETECT the adapter is
// found and *graphmode is ignored. On success *graphdriver and *graphmode
// are set to the driver and mode in use, the screen is cleared to colour 0
// and the drawing colour is 63. On failure *graphdriver is set to the
// error code, which graphresult also returns.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);

// The code of the last graphics error, or grOk; reading it clears it.
int graphresult();

// A plain ASCII text for an error code.
const char* grapherrormsg(int errorcode);

// The colour cleardevice fills with. Pixels already drawn keep theirs.
void setbkcolor(int colour);

// The largest x and y on the screen: width - 1 and height - 1.
int getmaxx();
int getmaxy();

// The colour lines and text are drawn in.
void setcolor(int colour);

// A one pixel wide line, both end points included.
void line(int x1, int y1, int x2, int y2);

// Text in the 8x8 font, its top left corner at (x, y), 8 pixels a
// character. The bytes are code page 437. Only the glyphs' set pixels are
// drawn; the background shows through.
void outtextxy(int x, int y, const char* text);

// Fills the screen with the background colour.
void cleardevice();

// Leaves graphics mode.
void closegraph();

}  // namespace labpc
