// The curve display and the station main loop.
//
// Every division here truncates toward zero, as the integer division of
// the lab's compiler does; the curve's products need 32 bits, since
// 4095 * 479 and 4095 * 599 are beyond a 16-bit int.

#include <cstdint>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "wavelab/wavelab.h"

namespace wavelab {

namespace {

constexpr int hintergrund = 0;   // background
constexpr int achsenfarbe = 63;  // axes, ticks, labels and the menu line
constexpr int kurvenfarbe = 2;   // the curve

constexpr int achse_x = 40;       // where the vertical axis stands
constexpr int strich = 4;         // half the length of a tick
constexpr int teilung_y = 11;     // the vertical axis in elevenths of the height
constexpr int teilung_x = 5;      // the horizontal axis in fifths of its width
constexpr int beschriftung = 13;  // the x labels this far below the centre line

// The curve: 5000 samples on the width right of the vertical axis, and the
// value 4096 at the top of the screen.
constexpr std::int32_t proben_breite = 5000;
constexpr std::int32_t wertebereich = 4096;
constexpr std::int16_t segmente = 4095;

// Column of sample k.
int spalte(std::int32_t k, std::int16_t screenx) {
  return static_cast<int>(achse_x + k * (screenx - achse_x) / proben_breite);
}

// Row of the value w, taken as signed: values outside 0 to 4095 land off the
// screen, and the graphics clips their segments.
int zeile(std::int16_t w, std::int16_t screeny) {
  return static_cast<int>(screeny - std::int32_t{w} * screeny / wertebereich);
}

}  // namespace

void Wavelab::graphinit() {
  int graphdriver = labpc::DETECT;  // the adapter is found, and its best mode taken
  int graphmode = 0;
  labpc::initgraph(&graphdriver, &graphmode, "");  // the driver file from the current directory
  const int errorcode = labpc::graphresult();
  if (errorcode != labpc::grOk) {
    labpc::cprintf("Graphikfehler: %s\n", labpc::grapherrormsg(errorcode));
    labpc::cprintf(
        "Dr\x81"
        "cken Sie eine Taste um anzuhalten:");  // "Drücken Sie eine Taste um anzuhalten:"
    labpc::getch();
    labpc::dos_exit(1);
  }
  labpc::setbkcolor(hintergrund);
}

// The vertical axis carries ticks numbered 1 to 5 below the centre line and
// -1 to -5 above it; the centre tick and its "0" are drawn twice, once in
// each half-step of i = 0. The horizontal axis has five ticks, 0 to 4, the
// first on the vertical axis.
void Wavelab::koordinaten() {
  SCREENX = static_cast<std::int16_t>(labpc::getmaxx());
  SCREENY = static_cast<std::int16_t>(labpc::getmaxy());
  labpc::setcolor(achsenfarbe);
  labpc::line(0, SCREENY / 2, SCREENX, SCREENY / 2);
  labpc::line(achse_x, 0, achse_x, SCREENY);

  for (int i = 0; i <= 5; ++i) {
    int y = SCREENY / 2 + (SCREENY / teilung_y) * i;
    labpc::line(achse_x - strich, y, achse_x + strich, y);
    labpc::sprintf(buffer, "%d", i);
    labpc::outtextxy(0, y, buffer);

    y = SCREENY / 2 - (SCREENY / teilung_y) * i;
    labpc::line(achse_x - strich, y, achse_x + strich, y);
    labpc::sprintf(buffer, "%d", -i);
    labpc::outtextxy(0, y, buffer);
  }

  for (int i = 0; i <= 4; ++i) {
    const int x = ((SCREENX - achse_x) / teilung_x) * i + achse_x;
    labpc::line(x, SCREENY / 2 - strich, x, SCREENY / 2 + strich);
    labpc::sprintf(buffer, "%d", i);
    labpc::outtextxy(x, SCREENY / 2 + beschriftung, buffer);
  }

  labpc::outtextxy(50, 0, "s = sinus, r = rechteck, z = zufall, 1 = sampeln, 2 = ausgabe");
}

// A polyline of 4095 segments through entries 0 to 4095; it ends at about
// 82 % of the width, where sample 4095 of 5000 falls.
void Wavelab::messkurve() {
  SCREENX = static_cast<std::int16_t>(labpc::getmaxx());
  SCREENY = static_cast<std::int16_t>(labpc::getmaxy());
  labpc::setcolor(kurvenfarbe);
  for (std::int16_t i = 0; i < segmente; ++i) {
    labpc::line(spalte(i, SCREENX), zeile(werte[i], SCREENY), spalte(i + 1, SCREENX),
                zeile(werte[i + 1], SCREENY));
  }
}

// Every key is followed by a whole new screen, the ending key too: the
// screen is drawn once more, with the buffer as it was, before graphics
// closes.
void Wavelab::main() {
  finished = 0;
  graphinit();
  for (;;) {
    koordinaten();
    messkurve();
    if (finished == 1) {
      labpc::closegraph();
      labpc::dos_exit(0);
    }
    const int taste = labpc::getch();
    switch (taste) {  // only these lower-case letters and digits act
      case 's':
        sinus();
        finished = 0;
        break;
      case 'r':
        rechteck();
        finished = 0;
        break;
      case 'z':
        zufall();
        finished = 0;
        break;
      case '1':
        ReadAD();
        finished = 0;
        break;
      case '2':
        WriteDA();
        finished = 0;
        break;
      default:  // any other key, a key without a character code (0) too
        finished = 1;
        break;
    }
    labpc::cleardevice();
  }
}

void run_wavelab() {
  Wavelab station;
  station.main();
}

}  // namespace wavelab
