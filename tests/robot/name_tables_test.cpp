/*
 * Checks the name tables against the public enums: each Mode and each OperationalStatus, cast to
 * its number, indexes its own entry, so both tables must keep the numeric order of their enum.
 */
#include "robot/name_tables.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "zantic/uvo/mode.hpp"
#include "zantic/uvo/operational_status.hpp"

namespace zantic::uvo_impl {
namespace {

using uvo::Mode;
using uvo::OperationalStatus;

TEST(NameTablesTest, ModeNamesMatchThePublicModes) {
  const std::vector<std::pair<Mode, std::string_view>> modes{
      {Mode::UNKNOWN, "UNKNOWN"},
      {Mode::IDLE, "IDLE"},
      {Mode::RT_JOINT_TORQUE, "RT_JOINT_TORQUE"},
      {Mode::RT_JOINT_IMPEDANCE, "RT_JOINT_IMPEDANCE"},
      {Mode::NRT_JOINT_IMPEDANCE, "NRT_JOINT_IMPEDANCE"},
      {Mode::RT_JOINT_POSITION, "RT_JOINT_POSITION"},
      {Mode::NRT_JOINT_POSITION, "NRT_JOINT_POSITION"},
      {Mode::NRT_PLAN_EXECUTION, "NRT_PLAN_EXECUTION"},
      {Mode::NRT_PRIMITIVE_EXECUTION, "NRT_PRIMITIVE_EXECUTION"},
      {Mode::RT_CARTESIAN_MOTION_FORCE, "RT_CARTESIAN_MOTION_FORCE"},
      {Mode::NRT_CARTESIAN_MOTION_FORCE, "NRT_CARTESIAN_MOTION_FORCE"},
      {Mode::NRT_SUPER_PRIMITIVE, "NRT_SUPER_PRIMITIVE"},
  };
  for (const auto& [mode, name] : modes) {
    EXPECT_EQ(kModeNames[static_cast<std::size_t>(mode)], name);
  }
  // kModeNames holds 13 entries, one more than the modes paired above; the last, at index 12, is
  // AUTO_RECOVERY, the name for the number 12 that ModeFromNumber also keeps as a mode.
  ASSERT_EQ(kModeNames.size(), 13u);
  EXPECT_EQ(kModeNames[12], "AUTO_RECOVERY");
}

TEST(NameTablesTest, StatusTextsMatchTheOperationalStatuses) {
  const std::vector<std::pair<OperationalStatus, std::string_view>> statuses{
      {OperationalStatus::UNKNOWN, "Unknown status"},
      {OperationalStatus::READY, "Ready"},
      {OperationalStatus::SYSTEM_BOOTING, "System booting"},
      {OperationalStatus::ESTOP_NOT_RELEASED, "E-Stop not released"},
      {OperationalStatus::NOT_ENABLED, "Not enabled"},
      {OperationalStatus::RELEASING_BRAKES, "Releasing brakes"},
      {OperationalStatus::MINOR_FAULT, "Minor fault occurred"},
      {OperationalStatus::CRITICAL_FAULT, "Critical fault occurred"},
      {OperationalStatus::IN_REDUCED_STATE, "In reduced state"},
      {OperationalStatus::IN_RECOVERY_STATE, "In recovery state"},
      {OperationalStatus::IN_MANUAL_MODE, "In Manual mode"},
      {OperationalStatus::IN_AUTO_MODE, "In regular Auto mode"},
  };
  // The sizes must be equal, so a status added without a text, or a text without a status, fails
  // here; ASSERT ends the test at that point, so the loop below never indexes past the table.
  ASSERT_EQ(kStatusTexts.size(), statuses.size());
  for (const auto& [status, text] : statuses) {
    EXPECT_EQ(kStatusTexts[static_cast<std::size_t>(status)], text);
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
