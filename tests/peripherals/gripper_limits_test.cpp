/*
 * Tests the limit helpers a gripper relies on. WithinRange decides whether a value may be sent:
 * NaN, infinities and ranges narrower than two margins of 1e-4 are refused. InsideRange pulls a
 * value at least one margin inside its limits. ReadGripperLimits fills GripperParams from a
 * device's named parameters and reports whether all of them were read.
 */
#include "peripherals/gripper_limits.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zantic::uvo_impl {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GripperLimits, TheLimitsBelongToTheRangeAndNaNDoesNot) {
  struct Case {
    double value;
    bool within;
  };
  // Both limits are accepted. A value only 0.001 past either limit is refused, as are NaN and both
  // infinities.
  for (const Case& c : {Case{5.0, true}, Case{80.0, true}, Case{42.0, true}, Case{4.999, false}, Case{80.001, false},
                        Case{kNaN, false}, Case{kInf, false}, Case{-kInf, false}}) {
    EXPECT_EQ(WithinRange(c.value, 5.0, 80.0), c.within) << c.value;
  }
  // A NaN limit makes the range refuse every value.
  EXPECT_FALSE(WithinRange(1.0, kNaN, 2.0));
}

// A range needs at least 2e-4 between its limits: [1, 1.0001] and [0, 0.00019] hold nothing, while
// [0, 0.0002] accepts even its own lower limit 0.0.
TEST(GripperLimits, ARangeTooNarrowToKeepTheMarginHoldsNoValue) {
  struct Case {
    double value, lo, hi;
    bool within;
  };
  // The zero limits of a gripper whose parameters were not read, and ranges
  // just below and at two margins.
  for (const Case& c : {Case{0.0, 0.0, 0.0, false}, Case{3.0, 3.0, 3.0, false}, Case{1.0, 1.0, 1.0001, false},
                        Case{0.0001, 0.0, 0.00019, false}, Case{0.0001, 0.0, 0.0002, true},
                        Case{0.0, 0.0, 0.0002, true}}) {
    EXPECT_EQ(WithinRange(c.value, c.lo, c.hi), c.within) << c.value << " in [" << c.lo << ", " << c.hi << "]";
  }
}

TEST(GripperLimits, ValuesSentStayAMarginInsideTheRange) {
  struct Case {
    double value, lo, hi, sent;
  };
  // A value closer than 1e-4 to a limit is moved to that limit plus or minus 1e-4, e.g. 5.00005
  // becomes 5.0001. In a range narrower than two margins the upper side wins, so 3.0 in [3, 3]
  // becomes 2.9999.
  for (const Case& c : {Case{80.0, 5.0, 80.0, 80.0 - 1e-4}, Case{5.0, 5.0, 80.0, 5.0 + 1e-4},
                        Case{42.0, 5.0, 80.0, 42.0}, Case{5.00005, 5.0, 80.0, 5.0 + 1e-4}, Case{0.05, 0.0, 0.1, 0.05},
                        Case{1.0, 1.0, 1.0001, 1.0001 - 1e-4}, Case{3.0, 3.0, 3.0, 3.0 - 1e-4}}) {
    EXPECT_DOUBLE_EQ(InsideRange(c.value, c.lo, c.hi), c.sent) << c.value << " in [" << c.lo << ", " << c.hi << "]";
  }
}

// An entry must hold a double to be read. The int 80 for maxForce fails, which leaves max_width
// read but min_force at zero, so the width limits are read before the force limits.
TEST(GripperLimits, LimitsAreReadAsDoublesInTheirOrderUntilOneIsMissing) {
  const std::map<std::string, uvo::DeviceParamData> complete{{"maxWidth", 0.1}, {"minWidth", 0.0}, {"maxForce", 80.0},
                                                             {"minForce", 5.0}, {"maxVel", 0.2},   {"minVel", 0.01}};
  uvo::GripperParams params;
  ASSERT_TRUE(ReadGripperLimits(complete, params));
  EXPECT_EQ(params.max_width, 0.1);
  EXPECT_EQ(params.min_force, 5.0);
  EXPECT_EQ(params.min_vel, 0.01);

  auto without_min_vel = complete;
  without_min_vel.erase("minVel");
  auto min_vel_as_list = complete;
  min_vel_as_list["minVel"] = std::vector<double>{0.01, 0.02};
  auto max_force_as_int = complete;
  max_force_as_int["maxForce"] = 80;
  // A missing minVel and a list-valued minVel both return false after max_vel has been filled, and
  // min_vel keeps its zero default.
  for (const auto& device_params : {without_min_vel, min_vel_as_list}) {
    uvo::GripperParams partial;
    EXPECT_FALSE(ReadGripperLimits(device_params, partial));
    EXPECT_EQ(partial.max_vel, 0.2) << "the limits before the bad one are kept";
    EXPECT_EQ(partial.min_vel, 0.0);
  }
  uvo::GripperParams partial;
  EXPECT_FALSE(ReadGripperLimits(max_force_as_int, partial));
  EXPECT_EQ(partial.min_width, 0.0);
  EXPECT_EQ(partial.max_width, 0.1);
  EXPECT_EQ(partial.min_force, 0.0) << "reading stops at the first bad limit";
}

}  // namespace
}  // namespace zantic::uvo_impl
