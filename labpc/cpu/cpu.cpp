#include "labpc/cpu/cpu.h"

#include <algorithm>
#include <cstdio>

#include "labpc/core/error.h"

namespace labpc {

namespace {

// Where the program's own interrupt entries live: its code segment.
constexpr std::uint16_t kProgramSegment = 0x1F00;
constexpr std::uint16_t kProgramFirstOffset = 0x0100;
constexpr std::uint16_t kProgramEntrySize = 0x0020;

// No grant longer than this, so that the pacer and the panel stay lively
// even when nothing is scheduled.
constexpr std::int64_t kMaxPassGrant = 1 << 20;

constexpr std::uint8_t kNonSpecificEoi = 0x20;
constexpr std::uint16_t kMasterCommand = 0x20;
constexpr std::uint16_t kSlaveCommand = 0xA0;

// Interrupts taken one after the other without the program running in
// between, after which the program is reported as starved.
constexpr std::uint64_t kStarvedAfter = 100'000;

}  // namespace

Cpu::Cpu(Scheduler& scheduler, IoBus& bus, Diagnostics& diagnostics, CpuTiming timing)
    : scheduler_(scheduler), bus_(bus), diagnostics_(diagnostics), timing_(timing) {
  install_system_vectors();
}

// The vector table as the BIOS and DOS leave it: every vector points at a
// handler of the system. The hardware vectors acknowledge their interrupt;
// 72h and 73h point into a DOS stack-switching stub, as they do under DOS
// with STACKS set, which ends the interrupt the same way.
void Cpu::install_system_vectors() {
  const FarPtr dummy_iret{0xF000, 0xFF53};
  system_entries_.push_back({dummy_iret, SystemHandler::Iret});
  ivt_.fill(dummy_iret);
  for (unsigned v = 0x08; v <= 0x0F; ++v) {
    const FarPtr address{0xF000, static_cast<std::uint16_t>(0xE000 + 0x10 * (v - 0x08))};
    system_entries_.push_back({address, SystemHandler::EoiMaster});
    ivt_[v] = address;
  }
  for (unsigned v = 0x70; v <= 0x77; ++v) {
    FarPtr address{0xF000, static_cast<std::uint16_t>(0xE100 + 0x10 * (v - 0x70))};
    if (v == 0x72) address = FarPtr{0x0CA6, 0x0224};
    if (v == 0x73) address = FarPtr{0x0CA6, 0x022F};
    system_entries_.push_back({address, SystemHandler::EoiSlave});
    ivt_[v] = address;
  }
  // DOS's Ctrl-Break handler (it sets DOS's break flag) and its Ctrl-C
  // handler (it ends the program).
  for (const auto& [v, address] : {std::pair<unsigned, FarPtr>{0x1B, FarPtr{0x0070, 0x0758}},
                                   std::pair<unsigned, FarPtr>{0x23, FarPtr{0x0CA6, 0x1432}}}) {
    system_entries_.push_back({address, SystemHandler::Service});
    ivt_[v] = address;
  }
}

FarPtr Cpu::interrupt_entry(InterruptHandler handler, void* context) {
  for (const auto& entry : program_entries_) {
    if (entry.handler == handler && entry.context == context) return entry.address;
  }
  const auto k = static_cast<std::uint16_t>(program_entries_.size());
  const FarPtr address{kProgramSegment,
                       static_cast<std::uint16_t>(kProgramFirstOffset + kProgramEntrySize * k)};
  program_entries_.push_back({address, handler, context});
  return address;
}

void Cpu::settle_passes() {
  const std::int64_t used = passes_granted_ - pass_budget_;
  scheduler_.clock().set_ns(scheduler_.now_ns() + used * timing_.pass_ns);
}

void Cpu::boundary() {
  scheduler_.run_until(scheduler_.now_ns());
  take_interrupts();
}

// A service (DOS, the C library) is many instructions that run with
// interrupts enabled: an interrupt that comes during it is taken when it
// comes, and the service goes on afterwards for the rest of its time. A port
// access, a single instruction, is taken whole (advance).
void Cpu::charge(std::int64_t cost_ns) {
  settle();
  std::int64_t left = cost_ns;
  while (left > 0 && if_) {
    const std::int64_t now_ns = scheduler_.now_ns();
    const std::int64_t next_ns = scheduler_.next_ns();
    if (next_ns > now_ns + left) break;
    const std::int64_t at_ns = std::max(next_ns, now_ns);  // an event still due fires now
    scheduler_.run_until(at_ns);
    left -= at_ns - now_ns;
    take_interrupts();
  }
  scheduler_.run_until(scheduler_.now_ns() + left);
  take_interrupts();
}

void Cpu::deliver_interrupts() {
  std::uint64_t back_to_back = 0;
  while (interrupt_deliverable()) {
    std::uint8_t vector = pending_software_;
    if (has_pending_software_) {
      has_pending_software_ = false;
    } else {
      vector = interrupts_->acknowledge();
    }
    ++interrupts_taken_;
    scheduler_.run_until(scheduler_.now_ns() + timing_.interrupt_ns);
    // INT clears IF and IRET restores the flags as they were.
    const bool saved_if = if_;
    if_ = false;
    ++handler_depth_;
    dispatch(vector);
    --handler_depth_;
    if_ = saved_if;
    if (++back_to_back > kStarvedAfter) {
      diagnostics_.report_once("cpu",
                               "interrupts come faster than their handlers end: the program gets no time "
                               "between them");
    }
  }
}

void Cpu::software_interrupt(std::uint8_t vector) {
  settle();
  scheduler_.run_until(scheduler_.now_ns() + timing_.interrupt_ns);
  const bool saved_if = if_;
  if_ = false;
  ++handler_depth_;
  dispatch(vector);
  --handler_depth_;
  if_ = saved_if;
}

void Cpu::dispatch(std::uint8_t vector) {
  const FarPtr target = ivt_[vector];
  for (const auto& entry : program_entries_) {
    if (entry.address == target) {
      entry.handler(entry.context);
      return;
    }
  }
  for (const auto& entry : system_entries_) {
    if (entry.address != target) continue;
    switch (entry.kind) {
      case SystemHandler::Iret:
        return;
      case SystemHandler::EoiMaster:
        out_byte(kMasterCommand, kNonSpecificEoi);
        return;
      case SystemHandler::EoiSlave:
        out_byte(kSlaveCommand, kNonSpecificEoi);
        out_byte(kMasterCommand, kNonSpecificEoi);
        return;
      case SystemHandler::Service:
        if (service_hook_) service_hook_(vector);
        return;
    }
  }
  char message[96];
  std::snprintf(message, sizeof message,
                "vector %02Xh points to %04X:%04X, where no handler is; taken as IRET", vector,
                target.segment, target.offset);
  diagnostics_.report_once("cpu", message);
}

void Cpu::observe(bool is_out, bool is_word, std::uint16_t port, std::uint16_t value) {
  if (observer_ != nullptr) observer_->on_port_access(scheduler_.now_ns(), is_out, is_word, port, value);
}

std::uint8_t Cpu::in_byte(std::uint16_t port) {
  advance(timing_.byte_access_ns);
  const std::uint8_t value = bus_.read(port);
  observe(false, false, port, value);
  take_interrupts();
  return value;
}

void Cpu::out_byte(std::uint16_t port, std::uint8_t value) {
  advance(timing_.byte_access_ns);
  bus_.write(port, value);
  observe(true, false, port, value);
  take_interrupts();
}

std::uint16_t Cpu::in_word(std::uint16_t port) {
  advance(timing_.word_access_ns);
  const std::uint16_t value = bus_.read_word(port);
  observe(false, true, port, value);
  take_interrupts();
  return value;
}

void Cpu::out_word(std::uint16_t port, std::uint16_t value) {
  advance(timing_.word_access_ns);
  bus_.write_word(port, value);
  observe(true, true, port, value);
  take_interrupts();
}

void Cpu::set_interrupt_flag(bool enabled) {
  settle();
  if_ = enabled;
  // STI lets the processor take interrupts only after the next
  // instruction. In a handler that instruction is the IRET that ends it: a
  // request waiting there is taken after the handler has returned, not
  // nested inside it, however fast the requests come.
  if (enabled && handler_depth_ > 0) return;
  take_interrupts();
}

void Cpu::busy_pass_slow() {
  // This call is one of the passes counted.
  settle();
  boundary();
  grant_passes();
}

void Cpu::grant_passes() {
  if (interrupt_deliverable()) return;
  const std::int64_t next_ns = scheduler_.next_ns();
  std::int64_t passes = kMaxPassGrant;
  if (next_ns != kNever) passes = std::min(passes, (next_ns - scheduler_.now_ns()) / timing_.pass_ns);
  passes_granted_ = pass_budget_ = std::max<std::int64_t>(passes, 0);
}

void Cpu::idle() {
  advance(timing_.pass_ns);
  take_interrupts();
  if (interrupt_deliverable()) return;
  const std::int64_t next_ns = scheduler_.next_ns();
  if (next_ns == kNever) throw RunStopped{RunStopped::Why::Deadlock};
  // Nothing the program can see changes before the next event: halt until
  // then.
  scheduler_.run_until(next_ns);
  take_interrupts();
}

}  // namespace labpc
