/*
 * SimState holds the simulated robot: status words, mode, joints, devices, a task runner, a task
 * fault, stored files and a lazily built arm chain. Step advances it by the time since the last
 * step: it first clears a fault that is due, then starts a pending mode, then moves joints and
 * devices, and last lets an armed task fault strike. Mode changes are either immediate through
 * SwitchMode or delayed through RequestMode and a later Step. Fault clearing is delayed the same
 * way. The methods shown take times from the caller instead of reading a clock.
 */
#include "zantic/sim/sim_state.hpp"

#include "zantic/sim/arm_description.hpp"
#include "zantic/sim/arm_poses.hpp"

namespace zantic::sim {
namespace {

// Secondary status values 13 through 15 inclusive are the only ones ClearDueFault resets.
constexpr std::uint16_t kFirstFaultState = 13;
constexpr std::uint16_t kLastFaultState = 15;

}  // namespace

SimState::SimState(const SimOptions& options, Clock::time_point now)
    : joints(options.q_min, options.q_max),
      tasks(options.plan_duration, options.primitive_duration),
      options_(options),
      mode_(options.initial_mode),
      last_step_(now) {
  // A robot that starts disabled stays in a category-1 stop until Enable succeeds.
  if (!options.start_enabled) {
    status.primary = kPrimaryCategory1Stop;
  }
  // Seeds work coordinates, a trajectory and project files so these stores are not empty at start.
  work_coords.Add(SimWorkCoord{"table", {0.6F, 0.0F, 0.1F, 1.0F, 0.0F, 0.0F, 0.0F}});
  work_coords.Add(SimWorkCoord{"conveyor", {0.0F, 0.7F, 0.2F, 0.0F, 0.0F, 0.0F, 1.0F}});
  trajectories.Put("approach.traj", {'0', ' ', '0', ' ', '0', '\n'});
  projects.Put("demo.proj", {'p', 'r', 'o', 'j', '\n'});
  projects.Put("demo.plan", {'p', 'l', 'a', 'n', '\n'});
}

void SimState::Step(Clock::time_point now) {
  const double dt = std::chrono::duration<double>(now - last_step_).count();
  // A step at the same time or an earlier one is skipped without moving last_step_, so the next
  // interval is measured from the last real step.
  if (dt <= 0.0) {
    return;
  }
  last_step_ = now;
  // The due fault and the due mode are handled before motion, so a mode that starts now already
  // governs this step's joint update.
  ClearDueFault(now);
  StartDueMode(now);
  joints.Step(dt);
  devices.Step(dt);
  if (const std::optional<TaskFault::Kind> kind = task_fault.Strikes(busy(now), now)) {
    Strike(*kind, now);
  }
}

// Fault, estop and category-0 stop change the status and then pause the task and halt the joints;
// kStopToIdle instead switches to idle, which stops the task and coasts the joints, and returns
// before the pause.
void SimState::Strike(TaskFault::Kind kind, Clock::time_point now) {
  switch (kind) {
    case TaskFault::Kind::kFault:
      status.secondary = kSecondaryFaultAuto;
      break;
    case TaskFault::Kind::kEstop:
      // While this flag is set, Enable refuses.
      status.flags[kEstopFlag] = true;
      status.primary = kPrimaryCategory1Stop;
      break;
    case TaskFault::Kind::kCategory0Stop:
      status.primary = kPrimaryCategory0Stop;
      break;
    case TaskFault::Kind::kStopToIdle:
      SwitchMode(modes::kIdle);
      return;
  }
  tasks.Pause(true, now);
  joints.Halt();
}

bool SimState::SwitchMode(std::int32_t mode) {
  // Modes outside kIdle..kAutoRecovery are refused and change nothing.
  if (mode < modes::kIdle || mode > modes::kAutoRecovery) {
    return false;
  }
  // Only when entering a Cartesian mode from a non-Cartesian one is tcp_pose reset to the current
  // TCP pose.
  if (IsCartesianMode(mode) && !IsCartesianMode(mode_)) {
    tcp_pose = ToFloats(PosesOf(*this).tcp);
  }
  mode_ = static_cast<std::int16_t>(mode);
  // Any direct switch cancels a pending delayed mode.
  pending_mode_.reset();
  // Stops at last_step_ because SwitchMode is given no current time.
  tasks.Stop(last_step_);
  joints.Coast();
  return true;
}

bool SimState::RequestMode(std::int32_t mode, Clock::time_point now) {
  // Idle requests use idle_switch_delay and all others mode_start_delay; a zero or negative delay
  // switches at once.
  const std::chrono::milliseconds delay = mode == modes::kIdle ? idle_switch_delay : mode_start_delay;
  if (delay <= std::chrono::milliseconds(0)) {
    return SwitchMode(mode);
  }
  if (mode < modes::kIdle || mode > modes::kAutoRecovery) {
    return false;
  }
  // With mode_start_delay 500 ms, a request at t drops to idle at t and starts the target mode at
  // the first Step at or after t+500 ms; a delayed idle request keeps the current mode until then.
  if (mode != modes::kIdle) {
    SwitchMode(modes::kIdle);
  }
  // Set after the idle switch because SwitchMode clears pending_mode_; the other order would lose
  // the request.
  pending_mode_ = PendingMode{static_cast<std::int16_t>(mode), now + delay};
  return true;
}

void SimState::StartDueMode(Clock::time_point now) {
  // SwitchMode clears pending_mode_, so a pending mode starts only once.
  if (pending_mode_ && now >= pending_mode_->starts_at) {
    SwitchMode(pending_mode_->mode);
  }
}

bool SimState::Enable() {
  if (status.flags[kEstopFlag]) {
    return false;
  }
  status.primary = kPrimaryNormal;
  status.secondary = kSecondaryStoppedExternalAuto;
  return true;
}

void SimState::ClearFault(Clock::time_point now) {
  // A later call replaces the deadline; with a zero delay the fault clears at once.
  fault_clears_at_ = now + options_.fault_clear_delay;
  ClearDueFault(now);
}

void SimState::ClearDueFault(Clock::time_point now) {
  if (!fault_clears_at_ || now < *fault_clears_at_) {
    return;
  }
  fault_clears_at_.reset();
  // The deadline is used up even when no fault state is present to reset.
  if (status.secondary >= kFirstFaultState && status.secondary <= kLastFaultState) {
    status.secondary = kSecondaryStoppedExternalAuto;
  }
}

void SimState::EnterRecovery(const std::vector<double>& positions) {
  status.primary = kPrimaryRecovery;
  joints.Place(positions);
}

const ArmChain* SimState::arm() const {
  // Rebuilds only when the description store's revision changes, and caches the outcome, absence
  // included; a chain whose dof differs from arm_joints is dropped, so nullptr comes back.
  if (arm_revision_ != descriptions.revision()) {
    arm_revision_ = descriptions.revision();
    arm_.reset();
    if (const auto* file = descriptions.Find(DescriptionFileName(options_.serial_number))) {
      arm_ = ArmChain::FromUrdf(std::string(file->begin(), file->end()), kFlangeLink);
    }
    if (arm_ && arm_->dof() != options_.arm_joints) {
      arm_.reset();
    }
  }
  return arm_ ? &*arm_ : nullptr;
}

// A set busy_override wins; otherwise busy means a task is running at `now`.
bool SimState::busy(Clock::time_point now) const { return busy_override.value_or(tasks.busy(now)); }

}  // namespace zantic::sim
