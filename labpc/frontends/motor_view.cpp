/*
 * Draws the motor drive's rows from snapshots of the simulated machine and takes the one key that
 * belongs to them. A call to draw first lets measure_speed refresh the speed estimate, then prints
 * the text rows and last the two dials. The estimate compares two motor positions taken in
 * different draws, so it needs draw to be called repeatedly while virtual time moves on. Curses
 * must already be running, as the output goes straight to its standard screen.
 */
#include "labpc/frontends/motor_view.h"

#include <curses.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace labpc {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDialRadius = 4;  // rows; a column is half as wide as a row is high
constexpr int kBarWidth = 20;
constexpr unsigned kStepClock = 2;  // counter 2

// A bar for a phase value 0 to 255, the middle (no current) marked.
std::string bar(std::uint8_t value) {
  // Adding 127 before the division rounds to the nearest cell: 0 fills none, 128 gives 2687 / 255
  // = 10 cells, and 255 fills all 20.
  const int filled = (value * kBarWidth + 127) / 255;
  std::string text;
  for (int i = 0; i < kBarWidth; ++i) text += i < filled ? "█" : "░";
  return text;
}

// A dial: a ring, the centre, and a pointer at angle_deg (0 to the right,
// counter-clockwise). Marks a point on the ring at mark_deg when given.
void dial(int top, int left, double angle_deg, const char* tip, double mark_deg, const char* mark) {
  const int cy = top + kDialRadius;
  const int cx = left + 2 * kDialRadius + 1;
  auto at = [&](double deg, double r, int& y, int& x) {
    const double a = deg * kPi / 180.0;
    // Screen rows count downward, so the sine is subtracted. At radius 4, an angle of 90 degrees
    // lands 4 rows above the centre and 0 degrees lands 8 columns to its right.
    y = cy - static_cast<int>(std::lround(r * std::sin(a)));
    x = cx + static_cast<int>(std::lround(2.0 * r * std::cos(a)));
  };
  int y = 0;
  int x = 0;
  for (int k = 0; k < 32; ++k) {
    at(k * 11.25, kDialRadius, y, x);
    mvaddstr(y, x, "·");
  }
  if (mark != nullptr) {
    at(mark_deg, kDialRadius + 1.0, y, x);
    mvaddstr(y, x, mark);
  }
  // The dots run from radius 1 to 3, which leaves radius 4 to the tip. The tip comes after the
  // ring, so it replaces the ring's dot there.
  for (double r = 1.0; r < kDialRadius - 0.5; r += 0.5) {
    at(angle_deg, r, y, x);
    mvaddstr(y, x, "•");
  }
  at(angle_deg, kDialRadius, y, x);
  attron(A_BOLD);
  mvaddstr(y, x, tip);
  attroff(A_BOLD);
  mvaddstr(cy, cx, "+");
}

}  // namespace

void MotorView::measure_speed() {
  const std::int64_t now_ns = machine_.scheduler.now_ns();
  const double position = machine_.motor.snapshot().position_periods();
  // The first call only opens the window; the speed stays 0 until that window is long enough.
  if (window_start_ns_ < 0) {
    window_start_ns_ = now_ns;
    window_start_periods_ = position;
    return;
  }
  const std::int64_t span_ns = now_ns - window_start_ns_;
  if (span_ns < kSpeedWindowNs) return;
  // The average over the whole window: 5 periods in 250,000,000 ns give 20 periods/s. In between,
  // the last result stays on show.
  periods_per_s_ = (position - window_start_periods_) * 1e9 / static_cast<double>(span_ns);
  window_start_ns_ = now_ns;
  window_start_periods_ = position;
}

int MotorView::draw(int row) {
  measure_speed();
  const Motor::State motor = machine_.motor.snapshot();
  const CardMemory::State memory = machine_.card_memory.snapshot();
  const Pit8253::Counter clock = machine_.pit.snapshot().counter[kStepClock];

  mvprintw(row, 1, "Motor     card memory %s, %llu entries written",
           (memory.port_b & 0x08) ? "loading / at rest (port B bit 3 = 1)" : "running (port B bit 3 = 0)",
           static_cast<unsigned long long>(memory.writes));
  mvprintw(row + 1, 1, "          phase sine   %3u ", motor.sine);
  addstr(bar(motor.sine).c_str());
  mvprintw(row + 2, 1, "          phase cosine %3u ", motor.cosine);
  addstr(bar(motor.cosine).c_str());

  if (clock.mode == 3 && clock.phase != Pit8253::Phase::Idle) {
    // On the 8253 a count of 0 means 65536, here 2,000,000 / 65536 = 30.52 Hz; the substitution
    // also avoids a division by zero.
    const unsigned count = clock.count_register == 0 ? 65536u : clock.count_register;
    mvprintw(row + 3, 1, "          step clock   counter 2, count %u: %.2f Hz (IRQ10)", count,
             2'000'000.0 / count);
  } else {
    mvprintw(row + 3, 1, "          step clock   counter 2 not counting");
  }
  mvprintw(row + 4, 1, "          speed        %.2f electrical periods/s, %.3f shaft revolutions/s",
           periods_per_s_, periods_per_s_ / static_cast<double>(Motor::kPeriodsPerRevolution));
  mvprintw(row + 5, 1, "          light input  ");
  if (motor.light) attron(A_BOLD);
  addstr(motor.light ? "●" : "○");
  if (motor.light) attroff(A_BOLD);
  printw("  %llu pulses (IRQ11), %s   F2 gives a pulse", static_cast<unsigned long long>(motor.light_pulses),
         motor.barrier_on_shaft ? "from the barrier at L on the shaft" : "barrier off the shaft");

  const int top = row + 7;
  constexpr int kLeft = 14;
  constexpr int kSecondLeft = kLeft + 4 * kDialRadius + 24;
  dial(top, kLeft, motor.electrical_angle_deg(), "E", 0, nullptr);
  dial(top, kSecondLeft, motor.shaft_angle_deg(), "S", 0, "L");
  const int label = top + 2 * kDialRadius + 1;
  mvprintw(label, kLeft - 6, "electrical %5.1f°, %lld periods", motor.electrical_angle_deg(),
           static_cast<long long>(motor.periods));
  mvprintw(label, kSecondLeft - 6, "shaft %5.1f°, %lld revolutions", motor.shaft_angle_deg(),
           static_cast<long long>(motor.revolutions()));
  return label + 2;
}

bool MotorView::handle_key(int key) {
  // False lets the caller try the key elsewhere; true ends its handling there.
  if (key != KEY_F(2)) return false;
  machine_.motor.light_pulse();
  return true;
}

}  // namespace labpc
