/*
 * Fills the parts of a reported RobotInfo that depend only on the model: the serial number, the
 * model name and the nominal Cartesian and joint stiffness, then rejects the information when a
 * joint lacks a usable position, velocity or torque limit. NominalStiffnessOf picks the fixed
 * tables by model family. CompleteRobotInfo builds K_q_nom from those tables and info.DoF_e, and
 * JointLimitsValid walks the first info.DoF entries of the four limit lists. The stiffness is
 * written into info before the limit check, so a throw leaves info partly updated.
 */
#include "robot/robot_info_completion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zantic::uvo_impl {
namespace {

constexpr std::array<double, 7> kVarno4JointStiffness{6000, 6000, 4200, 4200, 1500, 1500, 1500};
constexpr std::array<double, 7> kVarno10JointStiffness{12000, 12000, 10000, 10000, 5000, 5000, 5000};
constexpr std::array<double, 3> kDawnreachJointStiffness{6000, 6000, 6000};
// Keeps kMaxArmJoints equal to the longest arm table, here 7, so a longer table fails to compile.
static_assert(kMaxArmJoints == std::max({kVarno4JointStiffness.size(), kVarno10JointStiffness.size(),
                                         kDawnreachJointStiffness.size()}));

// Nominal stiffness constants of one family of models.
struct NominalStiffness {
  std::array<double, 6> cartesian;
  // Views one of the static arrays above, so the values outlive every NominalStiffness returned.
  std::span<const double> arm_joints;
  // Whether K_q_nom starts with one +infinity per external axis.
  bool external_axes_first;
};

// Chooses by family, and within Brisora by exact model. BrisoraL borrows the Varno4 tables but
// lists no external axes first. BrisoraH and UNKNOWN yield nullopt, which CompleteRobotInfo turns
// into the unsupported-model error.
std::optional<NominalStiffness> NominalStiffnessOf(RobotModel model) {
  switch (FamilyOf(model)) {
    case ModelFamily::VARNO4:
      return NominalStiffness{{10000, 10000, 10000, 1500, 1500, 1500}, kVarno4JointStiffness, true};
    case ModelFamily::VARNO10:
      return NominalStiffness{{20000, 20000, 20000, 3000, 3000, 3000}, kVarno10JointStiffness, true};
    case ModelFamily::DAWNREACH:
      return NominalStiffness{{15000, 15000, 15000, 0, 0, 0}, kDawnreachJointStiffness, true};
    case ModelFamily::BRISORA:
      if (model == RobotModel::BRISORA_L) {
        return NominalStiffness{{10000, 10000, 10000, 1500, 1500, 1500}, kVarno4JointStiffness, false};
      }
      break;
    case ModelFamily::NONE:
      break;
  }
  return std::nullopt;
}

// A limit is usable when it is a number of magnitude at least the machine
// epsilon; NaN fails the comparison and so counts as invalid.
bool ValidLimit(const std::vector<double>& limits, std::size_t joint) {
  // An index past the end of a list, a limit the robot did not send, also fails.
  return joint < limits.size() && std::abs(limits[joint]) >= std::numeric_limits<double>::epsilon();
}

bool JointLimitsValid(const uvo::RobotInfo& info) {
  // The first invalid entry ends the check; for example, DoF 9 needs nine usable entries in each
  // of q_min, q_max, dq_max and tau_max.
  for (std::size_t joint = 0; joint < info.DoF; ++joint) {
    for (const auto* limits : {&info.q_min, &info.q_max, &info.dq_max, &info.tau_max}) {
      if (!ValidLimit(*limits, joint)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void CompleteRobotInfo(RobotModel model, const std::string& serial_number, uvo::RobotInfo& info) {
  info.serial_num = serial_number;
  info.model_name = RobotModelName(model);
  const auto stiffness = NominalStiffnessOf(model);
  if (!stiffness) {
    throw std::logic_error("[zantic::uvo::Robot] Unsupported robot model");
  }
  info.K_x_nom = stiffness->cartesian;
  // Cleared first so that a second call does not append to an earlier table. For example, a Varno4
  // with DoF_e 2 gets {inf, inf, 6000, 6000, 4200, 4200, 1500, 1500, 1500}, while a BrisoraL gets
  // only its seven arm values whatever DoF_e is.
  info.K_q_nom.clear();
  if (stiffness->external_axes_first) {
    info.K_q_nom.assign(info.DoF_e, std::numeric_limits<double>::infinity());
  }
  info.K_q_nom.insert(info.K_q_nom.end(), stiffness->arm_joints.begin(), stiffness->arm_joints.end());
  if (!JointLimitsValid(info)) {
    throw std::logic_error("[zantic::uvo::Robot] One or more robot joint limits received from server are invalid");
  }
}

}  // namespace zantic::uvo_impl
