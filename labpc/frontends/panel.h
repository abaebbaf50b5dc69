#pragma once

// The front panel: a terminal view of the card while a program runs in real
// time. It shows the lamps, the switches and the 8255A's mode, the virtual
// time and the console, and operates the switches from the keyboard.

#include <memory>

#include "labpc/core/machine.h"
#include "labpc/frontends/motor_view.h"
#include "labpc/programs.h"

namespace labpc {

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

  Machine& machine_;
  const ProgramInfo& program_;
  double factor_;
  std::string console_;
  std::unique_ptr<MotorView> motor_view_;  // the motor drive's part, for its program
};

}  // namespace labpc
