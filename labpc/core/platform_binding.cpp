// The platform interface the programs see, implemented on the simulated lab
// PC that the current run has bound.

#include <cstdarg>

#include "labpc/core/machine.h"
#include "platform/console.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "platform/stdio.h"

namespace labpc {

// The access time is charged and due events fire before the bus is read. Interrupt handlers may
// then run before the value is returned, so it can predate what they changed.
std::uint8_t inportb(std::uint16_t port) { return current_machine().cpu.in_byte(port); }
void outportb(std::uint16_t port, std::uint8_t value) { current_machine().cpu.out_byte(port, value); }
// This is one word access for timing and for the port observer, not two calls of inportb: 2000 ns
// by default against 1000 ns for a byte.
std::uint16_t inport(std::uint16_t port) { return current_machine().cpu.in_word(port); }
void outport(std::uint16_t port, std::uint16_t value) { current_machine().cpu.out_word(port, value); }

// Outside a handler, a waiting interrupt is taken inside this call. Within one, it waits until the
// handler has returned.
void enable() { current_machine().cpu.set_interrupt_flag(true); }
void disable() { current_machine().cpu.set_interrupt_flag(false); }
// Most passes only decrement a budget; the clock catches up when the CPU next settles. At the
// default 455 ns, 1000 passes add 455,000 ns.
void busy_pass() { current_machine().cpu.busy_pass(); }
// Charges one pass, then jumps the clock to the next event unless an interrupt is deliverable.
// With no event pending it throws RunStopped instead of returning.
void idle() { current_machine().cpu.idle(); }
// The same handler and context give the same address again. New pairs are spaced 0x20 apart from
// 1F00:0100, so the third gets 1F00:0140. Dispatch finds a handler by comparing this address with
// the vector's.
FarPtr interrupt_entry(InterruptHandler handler, void* context) {
  return current_machine().cpu.interrupt_entry(handler, context);
}

void dos_write_char(std::uint8_t character) { current_machine().dos.write_char(character); }
void dos_write_string(const char* text) { current_machine().dos.write_string(text); }
std::uint8_t dos_read_key() { return current_machine().dos.read_key(); }
FarPtr getvect(std::uint8_t vector) { return current_machine().dos.get_vector(vector); }
void setvect(std::uint8_t vector, FarPtr handler) { current_machine().dos.set_vector(vector, handler); }
void dos_exit(std::uint8_t code) { current_machine().dos.exit(code); }

std::uint32_t calendar_time() { return current_machine().runtime.time(); }
void seed_random(std::uint16_t seed) { current_machine().runtime.srand(seed); }
std::int16_t next_random() { return current_machine().runtime.rand(); }

int getch() { return current_machine().conio.getch(); }
int kbhit() { return current_machine().conio.kbhit(); }

// C++ cannot pass "..." on to another function, so the arguments travel as a va_list, which va_end
// must close before the return.
int cprintf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int written = current_machine().conio.vcprintf(format, args);
  va_end(args);
  return written;
}

// No buffer size is passed on, so out must have room for the whole text and its terminating null.
int sprintf(char* out, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int length = current_machine().runtime.vsprintf(out, format, args);
  va_end(args);
  return length;
}

int printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int written = current_machine().stdio.vprintf(format, args);
  va_end(args);
  return written;
}

int puts(const char* text) { return current_machine().stdio.puts(text); }
int getchar() { return current_machine().stdio.getchar(); }

int scanf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int stored = current_machine().stdio.vscanf(format, args);
  va_end(args);
  return stored;
}
// Each graphics call is a call into the BGI driver: a service call with its
// cost, and an instruction boundary.
namespace {

Bgi& graphics_call() {
  Machine& machine = current_machine();
  // The charge comes before the drawing, so handlers for interrupts that fall due in the service
  // time run before the driver does.
  machine.cpu.charge(machine.cpu.timing().service_ns);
  return machine.graphics;
}

}  // namespace

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver) {
  graphics_call().initgraph(graphdriver, graphmode, pathtodriver);
}
int graphresult() { return graphics_call().graphresult(); }
const char* grapherrormsg(int errorcode) {
  // The message lookup is static and needs no driver object; this call is made only for its cost
  // and its instruction boundary.
  graphics_call();
  return Bgi::grapherrormsg(errorcode);
}
void setbkcolor(int colour) { graphics_call().setbkcolor(colour); }
int getmaxx() { return graphics_call().getmaxx(); }
int getmaxy() { return graphics_call().getmaxy(); }
void setcolor(int colour) { graphics_call().setcolor(colour); }
void line(int x1, int y1, int x2, int y2) { graphics_call().line(x1, y1, x2, y2); }
void outtextxy(int x, int y, const char* text) { graphics_call().outtextxy(x, y, text); }
void cleardevice() { graphics_call().cleardevice(); }
void closegraph() { graphics_call().closegraph(); }

}  // namespace labpc
