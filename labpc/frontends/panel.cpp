/*
 * Shows the simulated machine on a full-screen curses display and turns the user's keys into
 * inputs for it. The constructor takes over the terminal and subscribes to the machine's console,
 * whose bytes gather in console_ between frames. After that, update handles the waiting keys and
 * draws a new frame from the machine's current state. The sections are stacked by a running row
 * number that the drawing helpers take and return, so a section can be absent without leaving a
 * gap. Quitting is a RunStopped exception that passes out through update.
 */
#include "labpc/frontends/panel.h"

#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "labpc/console/cp437.h"
#include "labpc/core/error.h"
#include "labpc/frontends/converter_view.h"
#include "labpc/frontends/panel_keys.h"

namespace labpc {

namespace {

// Keeps the low 8 bits and pads to two digits, so 5 becomes "0x05".
std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

}  // namespace

// Both ends are needed: keys are read from standard input and the screen is written to standard
// output.
bool Panel::terminal_available() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

Panel::Panel(Machine& machine, const ProgramInfo& program, double factor)
    : machine_(machine), program_(program), factor_(factor) {
  // The locale must be set before initscr, or curses would not treat the UTF-8 lamps and bars as
  // single characters.
  std::setlocale(LC_ALL, "");
  if (initscr() == nullptr) throw Error("cannot start the terminal panel");
  // Raw: Ctrl-C and Ctrl-Z are keys like any other, for the PC or the panel.
  raw();
  noecho();
  // Waits only 25 ms after an ESC byte to see whether it begins a function key's sequence, so a
  // lone ESC arrives quickly.
  set_escdelay(25);
  // Makes getch return ERR at once when no key waits; without it the loop in update would block
  // the simulation.
  nodelay(stdscr, TRUE);
  keypad(stdscr, TRUE);
  curs_set(0);
  // The views exist only for their own wiring; elsewhere the null pointer tells draw and
  // handle_key to skip them.
  if (program_.wiring == Wiring::Converter) converter_view_ = std::make_unique<ConverterView>(machine_);
  if (program_.wiring == Wiring::MotorDrive) motor_view_ = std::make_unique<MotorView>(machine_);
  // The observer holds this object's address, so the panel must stay in place while the console
  // can still write.
  machine_.console.observe([this](std::uint8_t byte) { console_.put(byte); });
  draw();
}

Panel::~Panel() { endwin(); }

void Panel::update() {
  // Empties the queue before drawing, so the frame already shows what the keys did. A quit key
  // throws out of the loop, and that frame is not drawn.
  for (int key = getch(); key != ERR; key = getch()) handle_key(key);
  draw();
}

void Panel::handle_key(int key) {
  // The order of these tests decides who gets a key. F10 comes first, so it quits whatever the
  // program does with the keyboard.
  if (key == KEY_F(10)) throw RunStopped{RunStopped::Why::User};
  if (key == KEY_F(9) && program_.wiring == Wiring::VehicleRequest) {
    Line& request = machine_.vehicle_request();
    // A terminal reports no key release, so one press raises the request and the next one drops
    // it.
    request.set(!request.level());
    return;
  }
  if (motor_view_ && motor_view_->handle_key(key)) return;
  // From here on the keys belong to a program that reads them, so q and Ctrl-C reach it as input
  // and do not quit.
  if (program_.reads_keys) {
    type_panel_key(machine_.keyboard, key);
    return;
  }
  // In raw mode Ctrl-C arrives as the character 3 and raises no signal.
  if (key == 'q' || key == 3) throw RunStopped{RunStopped::Why::User};
  if (program_.wiring == Wiring::Switches) {
    auto& switches = machine_.switches();
    if (key >= '0' && key <= '7') {
      // XOR flips a single switch: key 3 turns 0x05 into 0x0D, and pressed again restores 0x05.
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
  // On the motor drive's set-up port A carries the card memory's address
  // and control lines rather than lamps.
  const bool card_memory = program_.wiring == Wiring::MotorDrive;
  mvprintw(row, 1, card_memory ? "Port A    0x300        " : "Lamps     port A 0x300 ");
  for (int bit = 7; bit >= 0; --bit) {
    // A lamp is lit only when the port drives its line and the bit is 1; a line that is not driven
    // shows dark whatever its value.
    const bool driven = (lamps.driven >> bit) & 1;
    const bool on = driven && ((lamps.value >> bit) & 1);
    if (on) attron(A_BOLD);
    printw(" %s", on ? "●" : "○");
    if (on) attroff(A_BOLD);
  }
  if (!lamps.driven) {
    printw("   off (port A is an input)");
  } else if (card_memory) {
    printw("   %s: address %u, control lines %u%u%u", hex_byte(lamps.value).c_str(), lamps.value & 0x1Fu,
           (lamps.value >> 7) & 1u, (lamps.value >> 6) & 1u, (lamps.value >> 5) & 1u);
  } else {
    printw("   %s", hex_byte(lamps.value).c_str());
  }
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

  if (program_.wiring == Wiring::VehicleRequest) {
    const bool waiting = machine_.vehicle_request().level();
    mvprintw(row, 1, "Vehicle   port B bit 7 ");
    if (waiting) attron(A_REVERSE);
    printw("[ %s ]", waiting ? "REQUEST" : "no request");
    if (waiting) attroff(A_REVERSE);
    printw("   F9 presses or lets go the request button");
    row += 2;
  }

  const auto ppi = machine_.ppi.snapshot();
  // The direction bits of the mode byte are 1 for input. For 0x82 only bit 1 of them is set, so B
  // is in and A and both halves of C are out.
  mvprintw(row, 1, "8255A     mode %s   A %s  B %s  C upper %s  C lower %s", hex_byte(ppi.control).c_str(),
           (ppi.control & 0x10) ? "in" : "out", (ppi.control & 0x02) ? "in" : "out",
           (ppi.control & 0x08) ? "in" : "out", (ppi.control & 0x01) ? "in" : "out");
  row += 2;
  row = draw_timer(row);
  if (converter_view_) row = converter_view_->draw(row, COLS);
  if (motor_view_) row = motor_view_->draw(row);

  mvprintw(row, 1, "Console");
  ++row;
  // The last rows of the text screen that fit, CP437 shown as Unicode.
  const int last_row = LINES - 2;
  const int width = COLS > 4 ? COLS - 2 : 2;
  const auto& rows = console_.rows();
  const std::size_t fit = last_row > row ? static_cast<std::size_t>(last_row - row) : 0;
  const std::size_t first = rows.size() > fit ? rows.size() - fit : 0;
  int y = row;
  for (std::size_t r = first; r < rows.size(); ++r, ++y) {
    std::string shown;
    const std::string& text = rows[r];
    // The width is counted in CP437 bytes, one column each, because the UTF-8 text in shown can
    // take several bytes a column.
    for (std::size_t c = 0; c < text.size() && static_cast<int>(c) < width; ++c) {
      shown.append(cp437_to_utf8(static_cast<std::uint8_t>(text[c])));
    }
    mvprintw(y, 1, "%s", shown.c_str());
  }
  mvprintw(LINES - 1, 1, "%s",
           program_.reads_keys ? "keys go to the PC   F12 Ctrl-Break   F10 quits" : "q or F10 quits");
  refresh();
}

// The 8253's counters, the interrupt lines of the card and the slave
// 8259A's mask, and what the speaker plays.
int Panel::draw_timer(int row) {
  const auto pit = machine_.pit.snapshot();
  // Indexed by counter number, so it must have an entry for every counter up to kCounters.
  const char* uses[] = {"tone, output clock", "divider, sampling", "interval, IRQ10"};
  for (unsigned i = 0; i < Pit8253::kCounters; ++i) {
    const auto& c = pit.counter[i];
    mvprintw(row + static_cast<int>(i), 1, "%s counter %u  mode %u  count %5u  now %5u  OUT %d   %s",
             i == 0 ? "8253     " : "         ", i, c.mode, c.count_register, c.counting_element,
             c.out ? 1 : 0, uses[i]);
  }
  row += 4;
  const auto pics = machine_.pics.snapshot();
  // The slave's bit 0 is IRQ8, so IRQ10 is bit 2 and IRQ11 bit 3, and a 1 masks the line. A mask
  // of 0xFB leaves only IRQ10 open.
  const std::uint8_t mask = pics.slave.imr;
  mvprintw(row, 1, "8259A     slave mask 0xA1 = %s   IRQ10 %-8s line %d%s%s   IRQ11 %-8s line %d%s%s",
           hex_byte(mask).c_str(), (mask & 0x04) ? "masked" : "unmasked", (pics.slave.lines >> 2) & 1,
           (pics.slave.irr & 0x04) ? " requested" : "", (pics.slave.isr & 0x04) ? " in service" : "",
           (mask & 0x08) ? "masked" : "unmasked", (pics.slave.lines >> 3) & 1,
           (pics.slave.irr & 0x08) ? " requested" : "", (pics.slave.isr & 0x08) ? " in service" : "");
  const auto speaker = machine_.speaker.snapshot();
  // The frequency is in thousandths of a hertz, so 440000 prints as 440.00 Hz; 0 means no tone.
  if (speaker.frequency_millihertz > 0) {
    mvprintw(row + 1, 1, "Speaker   %.2f Hz", static_cast<double>(speaker.frequency_millihertz) / 1000.0);
  } else {
    mvprintw(row + 1, 1, "Speaker   silent");
  }
  return row + 3;
}

}  // namespace labpc
