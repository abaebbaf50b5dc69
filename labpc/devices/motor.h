#pragma once

// The two-phase motor of the motor drive, and the light barrier on its
// shaft.
//
// Our design, written down in docs/card-memory.md. The two phase values of
// the card memory (0 to 254, 127.5 being no current) drive the two windings
// through linear amplifiers; the stator field points along
//   (x, y) = (2 x cosine - 255, 2 x sine - 255),
// two odd integers, so the field is never zero and never lies on an axis.
// The rotor is modelled as ideally stiff and fast against the steps: at
// every change of the field it turns at once to the field's new direction,
// the short way round (less than half an electrical period). A field turned
// by exactly half a period has no preferred direction; the rotor then turns
// forward. So a step of more than half a period turns the rotor backwards,
// as a real stepper does when it is stepped past its limit.
//
// The position is exact: whole electrical periods are counted in integers
// (a period begins where the field crosses the positive x axis, going
// forward), and the angle within the period follows from the field. The
// shaft turns once every kPeriodsPerRevolution electrical periods (50 pole
// pairs: 200 full steps a revolution). The disc on the shaft has one slot;
// the light barrier sees it at every crossing of a whole revolution, in
// either direction, and gives a pulse of kLightPulseNs on the light input
// (retriggerable: a pulse during a pulse makes it longer). The pulse can
// also come from outside (the scenario, the panel), and the barrier can be
// unplugged from the shaft.
//
// Not modelled: inertia, torque, load, resonance and lost steps at speed.

#include <cstdint>

#include "labpc/core/line.h"
#include "labpc/core/scheduler.h"

namespace labpc {

class Motor {
 public:
  static constexpr std::int64_t kPeriodsPerRevolution = 50;
  static constexpr std::int64_t kLightPulseNs = 100'000;

  struct State {
    std::uint8_t sine = 0;  // the phase values at the windings
    std::uint8_t cosine = 0;
    std::int64_t periods = 0;  // whole electrical periods turned since power-on, signed
    std::uint64_t steps = 0;   // changes of the field direction
    bool light = false;        // the light input
    bool barrier_on_shaft = true;
    std::uint64_t light_pulses = 0;

    // Field (and rotor) direction within the period, degrees in [0, 360).
    double electrical_angle_deg() const;
    // The rotor's position in electrical periods: periods + angle / 360.
    double position_periods() const;
    // The shaft's angle in degrees, [0, 360), and its whole revolutions.
    double shaft_angle_deg() const;
    std::int64_t revolutions() const;
  };

  explicit Motor(Scheduler& scheduler);
  Motor(const Motor&) = delete;
  Motor& operator=(const Motor&) = delete;

  // Power-on: the rotor rests in the direction of the phase values it has.
  void reset(std::uint8_t sine, std::uint8_t cosine);

  void set_phases(std::uint8_t sine, std::uint8_t cosine);

  // Whether the barrier sees the shaft's slot. Unplugged, the light input
  // pulses only at light_pulse().
  void set_barrier_on_shaft(bool on) { state_.barrier_on_shaft = on; }

  // A pulse on the light input, from now on.
  void light_pulse();

  Line& light() { return light_; }

  State snapshot() const { return state_; }

 private:
  void light_end();

  Scheduler& scheduler_;
  State state_;
  Line light_{false};
};

}  // namespace labpc
