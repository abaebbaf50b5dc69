#pragma once

// The processor of the simulated lab PC, as the programs meet it.
//
// The program runs natively on the launcher's thread; every platform call is
// an instruction boundary. There the CPU charges the call's modelled cost to
// the clock, lets the devices catch up to the new time and, when the
// interrupt flag is set and the interrupt controllers present a request,
// runs the handler behind the vector, as a real CPU does between two
// instructions.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "labpc/core/diagnostics.h"
#include "labpc/core/io_bus.h"
#include "labpc/core/scheduler.h"
#include "platform/far_ptr.h"

namespace labpc {

// The CPU's INTR input and its interrupt-acknowledge cycle. The pair of
// 8259As implements it.
class InterruptSource {
 public:
  virtual ~InterruptSource() = default;
  virtual bool intr() const = 0;
  // Returns the vector number of the request being acknowledged.
  virtual std::uint8_t acknowledge() = 0;
};

// Sees every port access the program makes, after it has happened.
class PortObserver {
 public:
  virtual ~PortObserver() = default;
  virtual void on_port_access(std::int64_t t_ns, bool is_out, bool is_word, std::uint16_t port,
                              std::uint16_t value) = 0;
};

struct CpuTiming {
  // One byte access to an 8-bit ISA card takes about 0.72 to 1.0 us; a word
  // access is two byte cycles. The interrupt controllers on the mainboard
  // cost the same order.
  std::int64_t byte_access_ns = 1000;
  std::int64_t word_access_ns = 2000;
  // One pass of a busy-wait (decrement a 32-bit counter and branch).
  std::int64_t pass_ns = 455;
  // Entering a handler (INT, pushes, far jump) and IRET.
  std::int64_t interrupt_ns = 2000;
  // Any other service call (a DOS function, a vector change).
  std::int64_t service_ns = 5000;
};

// Processor models the user can pick. The pass is the countdown loop the
// running lights use: about 15 clocks on a 386, 5 on a 486.
struct ProcessorModel {
  const char* name;
  const char* description;
  std::int64_t pass_ns;
};
inline constexpr std::array<ProcessorModel, 2> kProcessorModels{{
    {"386", "386DX at 33 MHz, 15 clocks a busy-wait pass", 455},
    {"486", "486DX2 at 66 MHz, 5 clocks a busy-wait pass", 76},
}};

class Cpu {
 public:
  // What sits behind a far address the system put into the vector table
  // before the program started.
  enum class SystemHandler {
    Iret,       // does nothing but return
    EoiMaster,  // IRQ0-7: end of interrupt to the master, return
    EoiSlave,   // IRQ8-15: end of interrupt to the slave, then the master
    Service,    // a handler of DOS's own (INT 1Bh, INT 23h): runs the service hook
  };
  using ServiceHook = std::function<void(std::uint8_t vector)>;

  Cpu(Scheduler& scheduler, IoBus& bus, Diagnostics& diagnostics, CpuTiming timing = {});

  void set_interrupt_source(InterruptSource* source) { interrupts_ = source; }
  void set_port_observer(PortObserver* observer) { observer_ = observer; }
  void set_service_hook(ServiceHook hook) { service_hook_ = std::move(hook); }
  const CpuTiming& timing() const { return timing_; }

  // Instruction-level services of the platform.
  std::uint8_t in_byte(std::uint16_t port);
  void out_byte(std::uint16_t port, std::uint8_t value);
  std::uint16_t in_word(std::uint16_t port);
  void out_word(std::uint16_t port, std::uint16_t value);

  void busy_pass() {
    if (--pass_budget_ <= 0) busy_pass_slow();
  }
  void idle();
  void set_interrupt_flag(bool enabled);
  bool interrupt_flag() const { return if_; }

  // A service call that costs time and is an instruction boundary.
  void charge(std::int64_t cost_ns);

  // The vector table.
  FarPtr vector(std::uint8_t number) const { return ivt_[number]; }
  void set_vector(std::uint8_t number, FarPtr target) { ivt_[number] = target; }
  FarPtr interrupt_entry(InterruptHandler handler, void* context);

  // INT n issued by the system (DOS calling INT 23h): runs the handler
  // behind the vector now, with interrupts disabled while it runs.
  void software_interrupt(std::uint8_t vector);
  // An interrupt the BIOS raises from a hardware handler (INT 1Bh from the
  // keyboard handler on Ctrl-Break): taken at the next instruction boundary
  // with the interrupt flag set.
  void raise_from_hardware(std::uint8_t vector) {
    pending_software_ = vector;
    has_pending_software_ = true;
  }

  // The clock as the program sees it, with the passes it has made so far.
  std::int64_t now_ns() {
    settle();
    return scheduler_.now_ns();
  }

  // Counts for the panel and tests.
  std::uint64_t interrupts_taken() const { return interrupts_taken_; }

 private:
  struct ProgramEntry {
    FarPtr address;
    InterruptHandler handler;
    void* context;
  };
  struct SystemEntry {
    FarPtr address;
    SystemHandler kind;
  };

  void install_system_vectors();
  void settle() {
    if (passes_granted_ != pass_budget_) settle_passes();
    passes_granted_ = pass_budget_ = 0;
  }
  void settle_passes();
  void advance(std::int64_t cost_ns) {
    settle();
    scheduler_.run_until(scheduler_.now_ns() + cost_ns);
  }
  void boundary();
  bool interrupt_deliverable() const {
    return if_ && (has_pending_software_ || (interrupts_ != nullptr && interrupts_->intr()));
  }
  void take_interrupts() {
    if (interrupt_deliverable()) deliver_interrupts();
  }
  void deliver_interrupts();
  void dispatch(std::uint8_t vector);
  void busy_pass_slow();
  void grant_passes();
  void observe(bool is_out, bool is_word, std::uint16_t port, std::uint16_t value);

  Scheduler& scheduler_;
  IoBus& bus_;
  Diagnostics& diagnostics_;
  CpuTiming timing_;
  InterruptSource* interrupts_ = nullptr;
  PortObserver* observer_ = nullptr;

  bool if_ = true;         // DOS starts a program with interrupts enabled
  int handler_depth_ = 0;  // handlers running, one inside the other
  std::array<FarPtr, 256> ivt_{};
  std::vector<ProgramEntry> program_entries_;
  std::vector<SystemEntry> system_entries_;
  std::uint64_t interrupts_taken_ = 0;
  ServiceHook service_hook_;
  bool has_pending_software_ = false;
  std::uint8_t pending_software_ = 0;

  // Busy-wait passes are counted against a budget that ends before the next
  // event, so a pass costs a decrement and nothing else.
  std::int64_t pass_budget_ = 0;
  std::int64_t passes_granted_ = 0;
};

}  // namespace labpc
