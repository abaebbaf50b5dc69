#pragma once

// The front panel: a terminal view of the card while a program runs in real
// time. It shows the lamps, the switches and the 8255A's mode, the 8253's
// counters, the interrupt lines and the slave 8259A's mask, the speaker,
// the vehicle request, the virtual time and the console.
//
// Keys: for a program that reads the keyboard, every key goes to the PC's
// keyboard (Ctrl-C too, as the code 3), F12 is Ctrl-Break and F10 quits;
// otherwise the keys work the card's inputs (0-7, f and c for the
// switches) and q, F10 or Ctrl-C quit. F9 presses or lets go the vehicle
// request wherever the program has one.

#include <memory>

#include "labpc/console/text_screen.h"
#include "labpc/core/machine.h"
#include "labpc/frontends/motor_view.h"
#include "labpc/programs.h"

namespace labpc {

class ConverterView;

class Panel {
 public:
  Panel(Machine& machine, const ProgramInfo& program, double factor);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Reads what the user typed and redraws. Throws RunStopped when the user
  // quits.
  void update();

  // Whether a panel can be shown here: standard input and output are
  // terminals.
  static bool terminal_available();

 private:
  void handle_key(int key);
  void draw();
  int draw_timer(int row);

  Machine& machine_;
  const ProgramInfo& program_;
  double factor_;
  TextScreen console_;
  std::unique_ptr<ConverterView> converter_view_;  // the waveform station's converter
  std::unique_ptr<MotorView> motor_view_;          // the motor drive's part, for its program
};

}  // namespace labpc
