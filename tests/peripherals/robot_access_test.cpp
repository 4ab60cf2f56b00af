/*
 * Checks two guards. SharedClientOf refuses a null implementation with a runtime_error naming the
 * given class. RequireListed accepts a name only if it equals a list entry exactly, matching case
 * and trailing spaces, and otherwise throws invalid_argument naming the kind, the name and the
 * scope.
 */
#include "peripherals/robot_access.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zantic::uvo_impl {
namespace {

TEST(RobotAccess, AConstructionFromNoImplementationNamesTheClass) {
  try {
    SharedClientOf(nullptr, "Safety");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "[zantic::uvo::Safety] pimpl of Robot instance is empty");
  }
}

TEST(RobotAccess, ANameMustMatchOneEntryInFullAndCaseSensitively) {
  const std::vector<std::string> names{"Flange", "Gripper-1"};
  EXPECT_NO_THROW(RequireListed(names, "Gripper-1", "tool", "Tool::Switch"));
  for (const std::string name : {"flange", "Gripper", "Gripper-1 ", ""}) {
    try {
      RequireListed(names, name, "tool", "Tool::Switch");
      FAIL() << "accepted [" << name << "]";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "[zantic::uvo::Tool::Switch] The specified tool [" + name + "] does not exist");
    }
  }
}

}  // namespace
}  // namespace zantic::uvo_impl
