#include "labpc/frontends/panel.h"

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "labpc/console/cp437.h"
#include "labpc/core/error.h"
#include "labpc/frontends/panel_keys.h"

namespace labpc {

namespace {

constexpr std::size_t kConsoleKeep = 4096;

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

}  // namespace

bool Panel::terminal_available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

Panel::Panel(Machine& machine, const ProgramInfo& program, double factor)
    : machine_(machine), program_(program), factor_(factor) {
  std::setlocale(LC_ALL, "");
  if (initscr() == nullptr) throw Error("cannot start the terminal panel");
  cbreak();
  noecho();
  nodelay(stdscr, TRUE);
  keypad(stdscr, TRUE);
  curs_set(0);
  set_escdelay(25);
  if (program_.wiring == Wiring::MotorDrive) motor_view_ = std::make_unique<MotorView>(machine_);
  machine_.console.observe([this](std::uint8_t byte) {
    console_.push_back(static_cast<char>(byte));
    if (console_.size() > 2 * kConsoleKeep) console_.erase(0, console_.size() - kConsoleKeep);
  });
  draw();
}

Panel::~Panel() { endwin(); }

void Panel::update() {
  for (int key = getch(); key != ERR; key = getch()) handle_key(key);
  draw();
}

void Panel::handle_key(int key) {
  if (key == 'q' || key == KEY_F(10)) throw RunStopped{RunStopped::Why::User};
  if (motor_view_ && motor_view_->handle_key(key)) return;
  if (program_.reads_keys && type_panel_key(machine_.keyboard, key)) return;
  if (program_.wiring == Wiring::Switches && !program_.reads_keys) {
    auto& switches = machine_.switches();
    if (key >= '0' && key <= '7') {
      switches.set(static_cast<std::uint8_t>(switches.level() ^ (1u << (key - '0'))));
    } else if (key == 'f') {
      switches.set(0xFF);
    } else if (key == 'c') {
      switches.set(0x00);
    }
  }
}

void Panel::draw() {
  erase();
  const std::int64_t now_ns = machine_.scheduler.now_ns();
  mvprintw(0, 1, "labpc  %s: %s", program_.name, program_.summary);
  mvprintw(1, 1, "virtual time %10.3f s   real time x%g", static_cast<double>(now_ns) / 1e9, factor_);

  int row = 3;
  const PortLines lamps = machine_.lamps().level();
  mvprintw(row, 1, "Lamps     port A 0x300 ");
  for (int bit = 7; bit >= 0; --bit) {
    const bool driven = (lamps.driven >> bit) & 1;
    const bool on = driven && ((lamps.value >> bit) & 1);
    if (on) attron(A_BOLD);
    printw(" %s", on ? "●" : "○");
    if (on) attroff(A_BOLD);
  }
  printw("   %s", lamps.driven ? hex_byte(lamps.value).c_str() : "off (port A is an input)");
  mvprintw(row + 1, 1, "                       ");
  for (int bit = 7; bit >= 0; --bit) printw(" %d", bit);
  row += 3;

  if (program_.wiring == Wiring::Switches) {
    const std::uint8_t switches = machine_.switches().level();
    mvprintw(row, 1, "Switches  port B 0x301 ");
    for (int bit = 7; bit >= 0; --bit) printw(" %c", ((switches >> bit) & 1) ? '1' : '0');
    printw("   %s", hex_byte(switches).c_str());
    mvprintw(row + 1, 1, "keys 0-7 flip a switch, f sets all (0xFF), c clears all");
    row += 3;
  }

  const auto ppi = machine_.ppi.snapshot();
  mvprintw(row, 1, "8255A     mode %s   A %s  B %s  C upper %s  C lower %s", hex_byte(ppi.control).c_str(),
           (ppi.control & 0x10) ? "in" : "out", (ppi.control & 0x02) ? "in" : "out",
           (ppi.control & 0x08) ? "in" : "out", (ppi.control & 0x01) ? "in" : "out");
  row += 2;
  if (motor_view_) row = motor_view_->draw(row);

  mvprintw(row, 1, "Console");
  ++row;
  // The last lines of the console, CP437 shown as Unicode.
  const int width = COLS > 4 ? COLS - 2 : 2;
  const int last_row = LINES - 2;
  std::string shown;
  int column = 0;
  int lines = 1;
  for (const char c : console_) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      shown.push_back('\n');
      ++lines;
      column = 0;
      continue;
    }
    if (byte == '\r') continue;
    if (byte == '\b') {  // DOS echoes a Backspace as BS SP BS: step back over one glyph
      while (column > 0 && !shown.empty() && (shown.back() & 0xC0) == 0x80) shown.pop_back();
      if (column > 0 && !shown.empty()) {
        shown.pop_back();
        --column;
      }
      continue;
    }
    if (column == width) {
      shown.push_back('\n');
      ++lines;
      column = 0;
    }
    shown.append(cp437_to_utf8(byte));
    ++column;
  }
  std::size_t start = 0;
  for (int drop = lines - (last_row - row); drop > 0; --drop) start = shown.find('\n', start) + 1;
  int y = row;
  std::size_t pos = start;
  while (pos <= shown.size() && y < last_row) {
    const std::size_t end = shown.find('\n', pos);
    mvprintw(y++, 1, "%s", shown.substr(pos, end == std::string::npos ? std::string::npos : end - pos).c_str());
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  mvprintw(LINES - 1, 1, "q quits");
  refresh();
}

}  // namespace labpc
