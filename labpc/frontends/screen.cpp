/*
 * Carries the simulated graphics screen outside as PNG frames, a text log of the drawing and a
 * live window, each only if its option is set. The constructor hooks the first two into the
 * machine and the destructor unhooks them; update drives the window, and finish writes the last
 * frame and commits the log.
 */
#include "labpc/frontends/screen.h"

#include <string>
#include <string_view>

#include "labpc/core/error.h"
#include "labpc/core/output_file.h"
#include "labpc/frontends/png.h"
#include "labpc/frontends/window.h"

namespace labpc {

ScreenOutputs::ScreenOutputs(Machine& machine, ScreenOptions options)
    : machine_(machine), options_(std::move(options)) {
  Bgi& graphics = machine_.graphics;
  if (options_.png_dir) {
    frames_ = std::make_unique<PngFrames>(*options_.png_dir);
    graphics.set_frame_observer(
        [this](const Framebuffer& frame, const Palette& palette) { frames_->write(frame, palette); });
    machine_.dos.set_key_read_hook([this] { machine_.graphics.take_frame(); });
  }
  if (options_.draw_log) {
    draw_log_ = std::make_unique<OutputFile>(*options_.draw_log);
    graphics.set_draw_log([this](std::string_view line) {
      std::string text(line);
      text.push_back('\n');
      draw_log_->write(text);
    });
  }
}

ScreenOutputs::~ScreenOutputs() {
  // The machine outlives these outputs; it must not call into them.
  machine_.graphics.set_frame_observer(nullptr);
  machine_.graphics.set_draw_log(nullptr);
  // This hook was set only together with frames_, so one set by other code is left alone.
  if (frames_) machine_.dos.set_key_read_hook(nullptr);
}

void ScreenOutputs::update() {
  if (!options_.window) return;
  const Bgi& graphics = machine_.graphics;
  if (!window_) {
    // The window takes its size from the framebuffer, so it waits until graphics are open.
    if (!graphics.snapshot().open) return;
    window_ = std::make_unique<Window>(options_.title, graphics.framebuffer().width(),
                                       graphics.framebuffer().height());
  }
  window_->present(graphics.framebuffer(), graphics.palette());
  const bool open = window_->poll([this](std::uint8_t character, std::uint8_t scan_code) {
    machine_.keyboard.type_now(Keystroke{character, scan_code});
  });
  if (!open) throw RunStopped{RunStopped::Why::User};
}

void ScreenOutputs::finish() {
  const Framebuffer& frame = machine_.graphics.framebuffer();
  // The screen stays as closegraph left it; empty, graphics never opened.
  if (frames_ && frame.width() > 0) frames_->write(frame, machine_.graphics.palette());
  // The log is committed only here, so a run that never reaches finish leaves it uncommitted.
  if (draw_log_) draw_log_->commit();
}

}  // namespace labpc
