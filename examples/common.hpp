// Helpers shared by the example programs.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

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

// How a periodic loop ran.
struct LoopReport {
  // Whether a Scheduler task ran it at real-time priority.
  bool real_time = false;
  // Why real-time priority was refused (empty when it was not).
  std::string refusal;
};

// Calls `cycle` once a millisecond until it returns false. Runs it in a
// Scheduler task at the highest task priority when the process may use
// real-time priority; otherwise in a plain thread that sleeps to absolute
// deadlines, so that the rate holds on average. Returns once the cycle has
// ended, without printing anything from the loop.
inline LoopReport RunEveryMillisecond(const std::function<bool()>& cycle) {
  LoopReport report;
  std::atomic<bool> done{false};
  try {
    zantic::uvo::Scheduler scheduler;
    scheduler.AddTask([&] { done = done || !cycle(); }, "control_loop", 1, scheduler.max_priority(), -1);
    report.real_time = true;
    scheduler.Start();
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    scheduler.Stop();
    return report;
  } catch (const std::runtime_error& error) {
    report.refusal = error.what();
  }
  std::thread loop([&] {
    auto deadline = std::chrono::steady_clock::now();
    while (cycle()) {
      deadline += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(deadline);
    }
  });
  loop.join();
  return report;
}

}  // namespace examples
