/*
 * Builds the safety limits that Safety reports. The per-family default tables are kept in degrees
 * and converted to radians on each call. The limits in force are derived from the robot
 * information by widening it with fixed margins. A model maps to its family's table, and families
 * without a table make DefaultSafetyLimits throw. CurrentSafetyLimits keeps only the trailing
 * DoF_m entries of each vector, so any leading entries beyond the arm's joints are dropped.
 */
#include "peripherals/safety_defaults.hpp"

#include <stdexcept>
#include <string>

#include "robot/request_errors.hpp"

namespace zantic::uvo_impl {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPositionMargin = 0.0436332;
constexpr double kVelocityMargin = 0.174533;

// One model family's default limits, in degrees and degrees per second.
struct DegreeTable {
  std::vector<double> q_min;
  std::vector<double> q_max;
  std::vector<double> dq_max_normal;
  std::vector<double> dq_max_reduced;
};

const DegreeTable kVarno4Table{
    {-162.5, -132.5, -172.5, -109.5, -172.5, -82.5, -172.5},
    {162.5, 132.5, 172.5, 156.5, 172.5, 262.5, 172.5},
    {130, 130, 150, 150, 290, 290, 290},
    {75, 75, 75, 75, 75, 75, 75},
};

const DegreeTable kVarno10Table{
    {-162.5, -155.5, -162.5, -157.5, -172.5, -82.5, -172.5},
    {162.5, 155.5, 162.5, 157.5, 172.5, 262.5, 172.5},
    {110, 110, 130, 130, 230, 230, 230},
    {75, 75, 75, 75, 75, 75, 75},
};

// Three joints only: a robot of this family whose arm has more joints makes DefaultSafetyLimits
// throw.
const DegreeTable kDawnreachTable{
    {-55, -55, -55},
    {68.5, 68.5, 68.5},
    {200.5, 200.5, 200.5},
    {160.4, 160.4, 160.4},
};

// The switch has no default, so BRISORA, NONE and any value not listed with a table reach the
// nullptr return.
const DegreeTable* TableOf(RobotModel model) {
  switch (FamilyOf(model)) {
    case ModelFamily::VARNO4:
      return &kVarno4Table;
    case ModelFamily::VARNO10:
      return &kVarno10Table;
    case ModelFamily::DAWNREACH:
      return &kDawnreachTable;
    case ModelFamily::BRISORA:
    case ModelFamily::NONE:
      break;
  }
  return nullptr;
}

// The last `count` entries of `values` (all of them when there are fewer).
std::vector<double> LastEntries(std::vector<double> values, std::size_t count) {
  // Erases from the front so that the tail remains. For example, 9 values with count 7 keep
  // entries 2 to 8.
  if (values.size() > count) {
    values.erase(values.begin(), values.end() - static_cast<std::ptrdiff_t>(count));
  }
  return values;
}

// Adds `offset` to every value first, then trims to the last `count` entries.
std::vector<double> Shifted(const std::vector<double>& values, double offset, std::size_t count) {
  std::vector<double> shifted;
  shifted.reserve(values.size());
  for (const double value : values) {
    shifted.push_back(value + offset);
  }
  return LastEntries(std::move(shifted), count);
}

}  // namespace

std::vector<double> DegreesToRadians(const std::vector<double>& degrees) {
  std::vector<double> radians;
  radians.reserve(degrees.size());
  for (const double value : degrees) {
    // For example, 162.5 degrees gives 162.5 / 180 × π ≈ 2.836 rad.
    radians.push_back(value / 180.0 * kPi);
  }
  return radians;
}

uvo::SafetyLimits DefaultSafetyLimits(RobotModel model, std::size_t arm_joints) {
  // Built first so that both error messages share it.
  const std::string prefix = std::string("Default safety limits of robot model [").append(RobotModelName(model)) + "] ";
  const DegreeTable* table = TableOf(model);
  if (table == nullptr) {
    throw std::logic_error(Tagged("Safety", prefix + "is not finalized"));
  }
  // Only a table shorter than the arm throws. A longer table is returned whole, so the limits can
  // hold more entries than DoF_m.
  if (arm_joints > table->q_min.size()) {
    throw std::logic_error(Tagged("Safety", prefix + "cover " + std::to_string(table->q_min.size()) +
                                                " joints, fewer than the robot's " + std::to_string(arm_joints)));
  }
  return uvo::SafetyLimits{DegreesToRadians(table->q_min), DegreesToRadians(table->q_max),
                           DegreesToRadians(table->dq_max_normal), DegreesToRadians(table->dq_max_reduced)};
}

uvo::SafetyLimits CurrentSafetyLimits(const uvo::RobotInfo& info, bool reduced) {
  uvo::SafetyLimits limits;
  // Lower bounds move down by the margin and upper bounds move up by it. For example, a q_min of
  // -2.9 becomes -2.9436332.
  limits.q_min = Shifted(info.q_min, -kPositionMargin, info.DoF_m);
  limits.q_max = Shifted(info.q_max, kPositionMargin, info.DoF_m);
  (reduced ? limits.dq_max_reduced : limits.dq_max_normal) = Shifted(info.dq_max, kVelocityMargin, info.DoF_m);
  return limits;
}

}  // namespace zantic::uvo_impl
