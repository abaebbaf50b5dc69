#pragma once

// The graphics screen of the simulated PC as the launcher shows it: PNG
// frames, the log of graphics calls and the window, each when asked for.
//
// A PNG frame is taken each time the program asks for a key while graphics
// is open (the screen the user decides on) and once more at the end of the
// run, showing the screen as the program left it.

#include <memory>
#include <optional>
#include <string>

#include "labpc/core/machine.h"

namespace labpc {

class OutputFile;
class PngFrames;
class Window;

struct ScreenOptions {
  std::optional<std::string> png_dir;   // frames frame-0001.png, ... there
  std::optional<std::string> draw_log;  // one line per graphics call; "-" is standard output
  bool window = false;                  // a window once the program opens graphics
  std::string title = "labpc";
};

class ScreenOutputs {
 public:
  // Attaches to the machine's graphics and key reads. Throws labpc::Error
  // when the frame directory or the log cannot be created.
  ScreenOutputs(Machine& machine, ScreenOptions options);
  ~ScreenOutputs();
  ScreenOutputs(const ScreenOutputs&) = delete;
  ScreenOutputs& operator=(const ScreenOutputs&) = delete;

  // The front ends' turn (the pacer's hook): the window opens once the
  // program has opened graphics, shows the screen and types the keys
  // pressed in it on the PC's keyboard. Throws RunStopped when the user
  // closes the window.
  void update();

  // After the run: the last frame, and the draw log put in place. Without
  // this the draw log is dropped whole.
  void finish();

 private:
  Machine& machine_;
  ScreenOptions options_;
  std::unique_ptr<PngFrames> frames_;
  std::unique_ptr<OutputFile> draw_log_;
  std::unique_ptr<Window> window_;
};

}  // namespace labpc
