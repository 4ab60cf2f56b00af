// Helpers shared by the example programs.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zantic/uvo/scheduler.hpp"

namespace examples {

// Texts of the operational statuses and names of the control modes, by number.
inline constexpr std::array<const char*, 12> kStatusTexts{
    "Unknown status", "Ready", "System booting", "E-Stop not released", "Not enabled", "Releasing brakes",
    "Minor fault occurred", "Critical fault occurred", "In reduced state", "In recovery state", "In Manual mode",
    "In regular Auto mode"};
inline constexpr std::array<const char*, 13> kModeNames{
    "UNKNOWN", "IDLE", "RT_JOINT_TORQUE", "RT_JOINT_IMPEDANCE", "NRT_JOINT_IMPEDANCE", "RT_JOINT_POSITION",
    "NRT_JOINT_POSITION", "NRT_PLAN_EXECUTION", "NRT_PRIMITIVE_EXECUTION", "RT_CARTESIAN_MOTION_FORCE",
    "NRT_CARTESIAN_MOTION_FORCE", "NRT_SUPER_PRIMITIVE", "AUTO_RECOVERY"};

// The entry `number` of `names`, or "?" outside the table.
template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int number) {
  return number >= 0 && static_cast<std::size_t>(number) < N ? names[static_cast<std::size_t>(number)] : "?";
}

// A function called once a millisecond until it returns false: by a
// Scheduler task at the highest task priority when the process may use
// real-time priority, otherwise by a plain loop that sleeps to absolute
// deadlines, so that the rate holds on average without the privilege.
// Build it before switching the robot into a real-time mode: building a
// Scheduler in a process that already holds a Robot takes 70-90 ms, during
// which a robot in a real-time mode would get no commands.
class MillisecondLoop {
 public:
  explicit MillisecondLoop(std::function<bool()> cycle) : cycle_(std::move(cycle)) {
    try {
      scheduler_ = std::make_unique<zantic::uvo::Scheduler>();
      scheduler_->AddTask([this] { Cycle(); }, "control_loop", 1, scheduler_->max_priority(), -1);
    } catch (const std::runtime_error& error) {
      scheduler_.reset();
      refusal_ = error.what();
    }
  }

  // Calls the function every millisecond until it returns false, then
  // returns. Prints nothing.
  void Run() {
    if (scheduler_) {
      scheduler_->Start();
      done_.wait(false);
      scheduler_->Stop();
      return;
    }
    auto deadline = std::chrono::steady_clock::now();
    while (cycle_()) {
      deadline += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(deadline);
    }
  }

  // Whether a Scheduler task runs the function at real-time priority.
  bool real_time() const { return scheduler_ != nullptr; }
  // Why real-time priority was refused (empty when it was not).
  const std::string& refusal() const { return refusal_; }
  // Says, in a line or two, what called the function.
  std::string Describe() const {
    return real_time() ? "Streamed from a Scheduler task at real-time priority.\n"
                       : "Real-time priority refused (" + refusal_ +
                             "):\nstreamed from a plain loop sleeping to absolute deadlines instead.\n";
  }

 private:
  void Cycle() {
    if (!done_ && !cycle_()) {
      done_ = true;
      done_.notify_one();
    }
  }

  std::function<bool()> cycle_;
  std::atomic<bool> done_{false};
  std::unique_ptr<zantic::uvo::Scheduler> scheduler_;
  std::string refusal_;
};

// One joint set-point of StreamJointPosition: positions [rad], velocities
// [rad/s] and accelerations [rad/s^2], one entry per joint.
struct JointSetPoint {
  explicit JointSetPoint(const std::vector<double>& positions)
      : q(positions), dq(positions.size()), ddq(positions.size()) {}
  std::vector<double> q, dq, ddq;
};

// Fills `point` (sized before the loop) with millisecond `k` of a smooth
// swing from `start` out by `amplitude` [rad] and back over `cycles`
// milliseconds, joints alternating in direction. Does not allocate.
inline void FillSwing(const std::vector<double>& start, double amplitude, int cycles, int k, JointSetPoint& point) {
  constexpr double kPi = 3.14159265358979;
  const double period = cycles / 1000.0;
  const double rate = 2.0 * kPi / period;
  const double phase = rate * (k / 1000.0);
  for (std::size_t joint = 0; joint < start.size(); ++joint) {
    const double a = joint % 2 == 0 ? amplitude : -amplitude;
    point.q[joint] = start[joint] + a * 0.5 * (1.0 - std::cos(phase));
    point.dq[joint] = a * 0.5 * std::sin(phase) * rate;
    point.ddq[joint] = a * 0.5 * std::cos(phase) * rate * rate;
  }
}

// The largest difference between entries of `a` and `b` of the same index.
inline double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    largest = std::max(largest, std::abs(a[i] - b[i]));
  }
  return largest;
}

// How closely the measured joints followed the set-points: how many gaps
// were measured, the largest gap and the median gap (half of the gaps are at
// most that), each as a share of the motion's amplitude.
struct Tracking {
  std::size_t measured = 0;
  double largest = 0.0;
  double median = 0.0;
};

// The share of the amplitude that the median gap may reach for a robot that
// followed. On a busy machine the simulated robot's threads wait for the
// processor, sometimes for hundreds of milliseconds, so that single gaps, and
// high percentiles when the waits last long, reach tens of percent; the
// median stayed below 1 % with 24 busy loops on 8 processors, and passed
// 25 % in one run of 27 only on a machine overloaded seven times over. A
// robot that ignores the commands keeps its joints where they started while
// the set-points swing out and back: its largest gap is 100 %, its median 50 %.
inline constexpr double kFollowLimit = 0.25;

// The tracking of `gaps` [rad], the gaps between the measured joints and the
// set-points, against `amplitude` [rad]; nothing measured and zeros when
// there are no gaps.
inline Tracking TrackingOf(std::vector<double> gaps, double amplitude) {
  if (gaps.empty()) {
    return {};
  }
  const double largest = *std::max_element(gaps.begin(), gaps.end());
  // The nearest rank: the smallest gap that at least half of the gaps do not exceed.
  const std::size_t rank = (gaps.size() + 1) / 2 - 1;
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(rank), gaps.end());
  return {gaps.size(), largest / amplitude, gaps[rank] / amplitude};
}

// Whether the robot followed: gaps were measured, and at least half of them
// within kFollowLimit.
inline bool Followed(const Tracking& tracking) { return tracking.measured > 0 && tracking.median <= kFollowLimit; }

// One line that says whether the robot followed, by the rule of Followed, or
// that nothing was measured.
inline std::string VerdictOf(const Tracking& tracking) {
  const std::string limit = std::to_string(static_cast<int>(kFollowLimit * 100.0)) + " %";
  if (tracking.measured == 0) {
    return "Nothing was measured: no set-point was checked against the joints.";
  }
  return Followed(tracking) ? "The robot followed: half of the gaps or more within " + limit + " of the motion."
                            : "The robot did not follow: more than half of the gaps above " + limit + " of the motion.";
}

// Writes what an example measured: its figures of `tracking`, written by
// `write_figures(out)`, then the verdict on a line of its own; only the
// verdict when nothing was measured, which leaves no figures to give.
template <class WriteFigures>
void WriteTracking(std::ostream& out, const Tracking& tracking, WriteFigures write_figures) {
  if (tracking.measured > 0) {
    write_figures(out);
  }
  out << VerdictOf(tracking) << "\n";
}

}  // namespace examples
